// The LED panel's decks changed by every door the operator has to them: a scene's button, the web
// remote, an OS2L scene code, a MIDI note bound to the scene, a scene list's GO, a preset list's
// next preset and a script's message that loads a preset into a deck. Each time the four decks go
// from Scroll to Plasma (or back), and each time the new effects are made beside the screen's
// thread: the output cycle makes none (MadeInCycle), no tick costs the output thread more than one
// period of its processor time, the screen's thread makes none of them, and the look on the wire
// never goes dark on the way: the old decks render until the new ones are swapped in.
//
// The show: groups of two RGB pars whose colour wizards take the LED panel's picture. The Scroll
// decks draw in red alone, so their look has neither green nor blue; the plasma's has.

#include <gtest/gtest.h>

#include <QTcpSocket>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

#include "bindings/MIDIBackendFake.h"
#include "bindings/classAction.h"
#include "bindings/classMMMIDIController.h"
#include "common/DeskHarness.h"
#include "common/DeskRemotes.h"
#include "common/MatrixWizardShows.h"
#include "common/WaitUntil.h"
#include "engine/OutputCycle.h"
#include "interfaces/NetTestUtil.h"
#include "ledfx/engine/LedEffectBatch.h"
#include "ledfx/engine/LedHandBack.h"
#include "ledfx/engine/SuperFastEffectContainer.h"
#include "ledfx/engine/SuperFastEffectController.h"
#include "ledfx/engine/SuperLEDPanelModel.h"
#include "mainwindow/frMain.h"
#include "model/DMXPublic.h"
#include "platform/MainMessages.h"
#include "remote/frWebServer.h"

namespace {

constexpr int GROUPS = 8;
constexpr int SIDE = 512;
constexpr int SCROLL = 6, PLASMA = 3;
constexpr int NOTE_SCROLL = 60, NOTE_PLASMA = 62;
// The preset list shows Scroll for this many cycles, then Plasma for good.
constexpr int PRESET_SCROLL_CYCLES = 20;

// A slot on the effect, as the show file holds it: Scroll in red alone ("Scroll color" 1), a deck's
// right slot scrolling the other way, so that where one slot's stripes are dark the other's are
// bright and the deck's picture is dark nowhere at any time.
QString Slot(const char *prefix, int effectId) {
  QString items = QStringLiteral("&quot;%1EffectId=%2&quot;,").arg(QLatin1String(prefix)).arg(effectId);
  if (effectId == SCROLL)
    items += QStringLiteral("&quot;%1Scroll color=1&quot;,&quot;%1Reverse=%2&quot;,")
                 .arg(QLatin1String(prefix), QLatin1String(prefix).endsWith(u'R') ? "True" : "False");
  return items;
}

// A scene's LED text of mode 0: every slot on the effect, the three mixers additive with their
// crossfaders in the middle, no crossfade time.
QString DecksConfig(int effectId) {
  QString config = QStringLiteral("&quot;CrossfadeDuration=0&quot;,");
  for (const char *mixer : {"ML", "MR", "MM"})
    config += QStringLiteral("&quot;%1MixerMixMode=1&quot;,&quot;%1MixerCrossfaderPosition=0&quot;,").arg(QLatin1String(mixer));
  for (const char *slot : {"MLL", "MLR", "MRL", "MRR"})
    config += Slot(slot, effectId);
  return config;
}

// One deck's text with both slots on the effect: a preset.
QString DeckPreset(int effectId) {
  return QStringLiteral("&quot;MixerMixMode=1&quot;,&quot;MixerCrossfaderPosition=0&quot;,") + Slot("R", effectId) +
         Slot("L", effectId);
}

QString Scene(int index, const QString &name, int mode, const QString &ledConfig, const QString &wizards) {
  return QStringLiteral("<state name=\"%1\" stageIndex=\"0\" stateIndex=\"%2\" superfastLEDMode=\"%3\" "
                        "superfastLEDConfig=\"%4\"><wizards>%5</wizards><wizardMaster/><padsConfig/></state>")
      .arg(name)
      .arg(index)
      .arg(mode)
      .arg(ledConfig, wizards);
}

// Scenes "Scroll" (0), "Plasma" (1) and "Presets" (2, the preset list "PL": Scroll, then Plasma);
// the list "L" of Scroll and Plasma; the presets; a MIDI note on each of the first two scenes. The
// show starts on an empty scene button, the decks off.
QString DecksShow() {
  const TMatrixParGroups pars = MatrixParGroups(GROUPS, QStringLiteral("Solo=1,Off=0,EffectId=4,UseMatrixGlobal=1"));
  const QString states = "<states>" + Scene(0, "Scroll", 0, DecksConfig(SCROLL), pars.Wizards) +
                         Scene(1, "Plasma", 0, DecksConfig(PLASMA), pars.Wizards) +
                         Scene(2, "Presets", 3, "&quot;CrossfadeDuration=0&quot;,&quot;PresetList=PL&quot;", pars.Wizards) +
                         "</states>";
  const QString step = QStringLiteral(R"(<scene stopTime="0" fadeIn="0" fadeOut="0" fadeType="1" tc="0" notes="">)"
                                      R"(<items><item pageIndex="0" sceneIndex="%1"/></items></scene>)");
  const QString lists =
      R"(<scenesLists><list name="L" midiid="0" mididata1="0">)" + step.arg(0) + step.arg(1) + "</list></scenesLists>";
  const QString presets = QStringLiteral("<superFastEffectController><preset name=\"Scroll\" value=\"%1\"/>"
                                         "<preset name=\"Plasma\" value=\"%2\"/><presetLists><presetList name=\"PL\">"
                                         "<item name=\"Scroll\" time=\"%3\"/><item name=\"Plasma\" time=\"1000000\"/>"
                                         "</presetList></presetLists></superFastEffectController>")
                              .arg(DeckPreset(SCROLL), DeckPreset(PLASMA))
                              .arg(PRESET_SCROLL_CYCLES);
  QString notes;
  for (const auto &[note, index] : {std::pair{NOTE_SCROLL, 0}, std::pair{NOTE_PLASMA, 1}})
    notes += QStringLiteral("<item data=\"144\" data1=\"%1\" data2=\"0\" page=\"0\" index=\"%2\" type=\"%3\" "
                            "shift=\"false\" usedata2=\"false\"/>")
                 .arg(note)
                 .arg(index)
                 .arg(int(amdSceneMainMIDI));
  const QString bindings = "<midiinputactions name=\"pads\"><mididmxlist>" + notes + "</mididmxlist></midiinputactions>";
  return DeskShowXml("<devices>" + pars.Devices + "</devices>" + states + lists + presets + bindings,
                     QStringLiteral("ledgeneratorwidth=\"%1\" ledgeneratorheight=\"%1\" activeState=\"15\"").arg(SIDE));
}

// The pars' channels on the wire: lit at all, and in which look.
bool Lit(const std::vector<int> &wire) {
  return std::any_of(wire.begin(), wire.end(), [](int v) { return v > 0; });
}
// Green or blue on some par: only the plasma has them.
bool PlasmaLook(const std::vector<int> &wire) {
  for (size_t c = 0; c < wire.size(); ++c)
    if (c % 3 != 0 && wire[c] > 0)
      return true;
  return false;
}
bool ScrollLook(const std::vector<int> &wire) { return Lit(wire) && !PlasmaLook(wire); }

// What the desk counts of its LED effects and its ticks.
struct TDeckFigures {
  uint64_t Made, MadeInCycle, MadeOnScreenThread, FreedInCycle;
  static TDeckFigures Now() {
    const TLedSlotFigures &f = LedSlotFigures();
    return {f.Made.load(), f.MadeInCycle.load(), f.MadeOnScreenThread.load(), TLedHandBack::Instance().FreedInCycle()};
  }
};

}  // namespace

TEST(DeskLedDecks, EveryDoorSwapsTheDecksInMadeBesideTheScreensThreadWithoutAGap) {
  TFakeMIDIBackend midi;
  midi.SetInputNames({QStringLiteral("Pads")});
  midi.SetOutputNames({QStringLiteral("Pads")});
  TDeskOptions options;
  options.LedWaitBounded = true;
  options.Config = QuietDeskConfig(QStringLiteral("MIDIInput=\"1\""));
  options.MIDIBackend = [&midi] { return std::unique_ptr<IMIDIBackend>(std::make_unique<TFakeMIDIBackendLink>(midi)); };
  TDeskHarness desk(options);
  desk.OpenShowXml(DecksShow());
  TfrmMain &main = desk.Main();
  ASSERT_TRUE(MIDIinput1) << "the MIDI device is the desk's first input";
  ASSERT_TRUE(main.SuperLEDPanelModel && main.SuperFastEffectController);
  TSuperLEDPanelModel &model = *main.SuperLEDPanelModel;
  TSuperFastEffectController &engine = *main.SuperFastEffectController;
  TDeskRemotesOpen remotes(main, TestLoopback(13), TDeskRemotesOpen::Web | TDeskRemotesOpen::OS2L);
  ASSERT_TRUE(main.webServer && main.webServer->GetActive());
  ASSERT_TRUE(main.OS2LServer->Active());
  QTcpSocket dj;
  ASSERT_TRUE(DeskOS2LConnect(dj, remotes.ip, main.OS2LServer->ServerPort()));
  const auto os2l = [&](const char *button) { DeskOS2LButton(dj, button); };

  // Ticks as the output timer does, beside the screen's thread: the wire as the pars hold it (a
  // tick whose levels did not change sends none), the sends without a lit par, and the most
  // processor time one tick took.
  const TOutputCycle &cycle = *main.OutputCycle;
  const uint64_t periodNs = uint64_t(std::max<int32_t>(CLOCK_TIME.load(), 1)) * 1000000;
  std::vector<int> wire(size_t(GROUPS * 6), 0);
  int dark = 0;
  uint64_t longestTickNs = 0;
  const auto tick = [&] {
    const uint64_t cpu = cycle.TickCpuNs.load();
    desk.TickBeside();
    longestTickNs = std::max(longestTickNs, cycle.TickCpuNs.load() - cpu);
    if (!desk.ArtDmx(0).empty()) {
      wire = desk.Channels(0, GROUPS * 6);
      if (!Lit(wire))
        ++dark;
    }
    desk.Pool().Clear();
  };
  // Every change asked for made and taken, and the look on the wire; what the desk stood at when
  // it did not come.
  const auto until = [&](bool (*look)(const std::vector<int> &), const char *what) {
    const bool came = WaitUntil(
        [&] {
          tick();
          return TLedEffectBatch::Outstanding() == 0 && model.DeckChangesWaiting() == 0 && look(wire);
        },
        std::chrono::seconds(60), what);
    if (!came) {
      QStringList ids, channels;
      for (const TSuperFastEffectContainer *slot : engine.Containers())
        ids << QString::number(slot->EffectId());
      for (int v : wire)
        channels << QString::number(v);
      ADD_FAILURE() << "slots " << ids.join(u' ').toStdString() << ", master " << engine.Mixer().CrossfaderPosition()
                    << ", changes waiting " << model.DeckChangesWaiting() << ", outstanding "
                    << TLedEffectBatch::Outstanding() << ", wire " << channels.join(u' ').toStdString();
    }
    return came;
  };
  const auto scene = [&](int index) {
    return [&main, index] { DeskClickScene(main, index); };
  };
  const auto webRecall = [&](int index) {
    return [&, index] {
      EXPECT_EQ(DeskWebRemoteGet(remotes.ip, main.webServer->ServerPort(),
                                 "/services/edmx_change_scene/0/" + QByteArray::number(index), main.webServer->AccessKey()),
                R"({"data":["OK"]})");
    };
  };
  const auto note = [&](int number) {
    return [&midi, number] { EXPECT_TRUE(midi.Inject(0, {{0x90, uint8_t(number), 127}})); };
  };
  // All four decks on Scroll, then the scene with the preset list: the master turns to the right
  // deck, and the list's first preset (Scroll) goes into the left one once a tick reports it and
  // the panel's load timer takes it, made and swapped in before the list asks for the next one.
  const auto presetList = [&] {
    DeskClickScene(main, 0);
    ASSERT_TRUE(until(ScrollLook, "the Scroll decks' look on the wire"));
    DeskClickScene(main, 2);
    ASSERT_TRUE(WaitUntil([&] { return engine.ExecutePresetList() && TLedEffectBatch::Outstanding() == 0; },
                          std::chrono::seconds(60), "the preset list to start", TWaitBy::RunningEvents));
    tick();
    ASSERT_TRUE(WaitUntil([&] { return !model.HasPendingPreset() && TLedEffectBatch::Outstanding() == 0 &&
                                       model.DeckChangesWaiting() == 0; },
                          std::chrono::seconds(60), "the preset list's first preset to be swapped in",
                          TWaitBy::RunningEvents));
  };
  const int plasmaPreset = int(engine.LEDPresetsNames().indexOf(QStringLiteral("Plasma")));
  ASSERT_GE(plasmaPreset, 0);

  struct TDoor {
    const char *name;
    std::function<void()> toScroll, toPlasma;
    int made;  // effects each change makes
    bool back; // the door also takes the decks back to Scroll
  };
  const TDoor doors[] = {
      {"the scene's button", scene(0), scene(1), 4, true},
      {"the web remote", webRecall(0), webRecall(1), 4, true},
      {"OS2L", [&] { os2l("1A"); }, [&] { os2l("1S"); }, 4, true},
      {"MIDI", note(NOTE_SCROLL), note(NOTE_PLASMA), 4, true},
      {"the scene list's GO", [&] { os2l("SL:L:1"); }, [&] { os2l("SL:GOF"); }, 4, false},
      // The right deck gets the plasma and the master shows it alone (a script's message 1040:
      // preset index in LParam, no fade, right deck).
      {"a script's preset load", scene(0), [&] { PostMainMessage(1040, 0, plasmaPreset); }, 2, false},
      // Scroll on one deck until the list's time is up, then Plasma on the other, crossfaded in.
      {"the preset list's next preset", presetList, [] {}, 2, false},
  };
  for (const TDoor &door : doors) {
    SCOPED_TRACE(door.name);
    door.toScroll();
    ASSERT_TRUE(until(ScrollLook, "the Scroll decks' look on the wire"));
    for (int way = 0; way < (door.back ? 2 : 1); ++way) {
      SCOPED_TRACE(way == 0 ? "to Plasma" : "back to Scroll");
      dark = 0;
      longestTickNs = 0;
      const TDeckFigures before = TDeckFigures::Now();
      const uint64_t taken = model.DeckChangesTaken();
      (way == 0 ? door.toPlasma : door.toScroll)();
      ASSERT_TRUE(way == 0 ? until(PlasmaLook, "the Plasma decks' look on the wire")
                           : until(ScrollLook, "the Scroll decks' look on the wire"));
      for (int t = 0; t < 5; ++t)
        tick();
      const TDeckFigures after = TDeckFigures::Now();
      EXPECT_EQ(dark, 0) << "sends without a lit par on the way";
      EXPECT_EQ(after.MadeInCycle - before.MadeInCycle, 0u) << "the output cycle made an effect";
      EXPECT_EQ(after.FreedInCycle - before.FreedInCycle, 0u) << "the output cycle freed an effect";
      EXPECT_EQ(after.MadeOnScreenThread - before.MadeOnScreenThread, 0u) << "effects made on the screen's thread";
      EXPECT_GE(after.Made - before.Made, uint64_t(door.made)) << "the new decks' effects";
      EXPECT_GE(model.DeckChangesTaken() - taken, 1u) << "the change was swapped in";
      EXPECT_LT(longestTickNs, periodNs) << "a tick took more than a period of the output thread's processor time";
    }
  }
  // The desk's last look: Plasma on the right deck, the master on it.
  EXPECT_EQ(engine.ContainerRL().EffectId(), PLASMA);
  EXPECT_EQ(engine.ContainerRR().EffectId(), PLASMA);
}
