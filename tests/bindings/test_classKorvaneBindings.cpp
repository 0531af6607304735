// The bindings facade against fakes of its neighbours that record what reaches them.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>

#include "bindings/classKorvaneBindings.h"

namespace {

// Records each call as a line of text holding the converted value, so tests can compare both the
// values and their order. Calls that are not overridden fall back on the interface's own bodies.
struct FakeMain : IKorvaneMainWindow {
  QStringList calls;
  // -1 for both means that no scene is active.
  int32_t page = -1, index = -1;
  void SetMasterDimmer(int32_t v) override { calls << QStringLiteral("dimmer %1").arg(v); }
  void SetMasterStrobe(int32_t v) override { calls << QStringLiteral("strobe %1").arg(v); }
  void SetMasterPTSpeed(int32_t v) override { calls << QStringLiteral("ptspeed %1").arg(v); }
  void ParamFader(int32_t i, int32_t v) override { calls << QStringLiteral("param %1 %2").arg(i).arg(v); }
  void PADSetY(int32_t v) override { calls << QStringLiteral("pady %1").arg(v); }
  // Ten times the function number, so the answer reveals which function was asked for: 50 can only
  // come from function 5.
  int32_t GetParameterFaderLevel(int32_t function) override { return function * 10; }
  void GetActiveSceneIndex(int32_t &p, int32_t &i) override {
    p = page;
    i = index;
  }
};

struct FakeWizards : IKorvaneWizards {
  QStringList calls;
  // Not switched off, then four different numbers, so that a getter reading the wrong field is
  // noticed. The tests read 200 as the level, 100 as the second gobo level, 30 as the speed and
  // 150 as the zoom.
  TKorvaneGenerator generator{false, 200, 100, 30, 150};
  // Starts at -2, which is neither the -1 of "no group selected" nor a group used in the tests, so
  // an unchanged value proves that Generator() was not called.
  int32_t generatorAskedFor = -2;
  void SetPreset(int32_t g, TKorvaneWizardFamily f, int32_t p) override {
    calls << QStringLiteral("preset %1 %2 %3").arg(g).arg(int(f)).arg(p);
  }
  void Fader(int32_t g, TKorvaneWizardFader z, int32_t v) override {
    calls << QStringLiteral("fader %1 %2 %3").arg(g).arg(int(z)).arg(v);
  }
  void AllOff() override { calls << QStringLiteral("alloff"); }
  TKorvaneGenerator Generator(int32_t g, TKorvaneWizardFamily) override {
    generatorAskedFor = g;
    return generator;
  }
};

struct FakeFrame : IKorvaneWizardFrame {
  // Points at the list of FakeWizards, so a setter and the frame update after it land in one list
  // and their order can be checked. It must be set before the first call, which SetUp does.
  QStringList *calls = nullptr;
  int32_t selected = -1;
  void UpdateFrame(int32_t g, TKorvaneWizardFamily f) override { *calls << QStringLiteral("frame %1 %2").arg(g).arg(int(f)); }
  void RefreshUI() override { *calls << QStringLiteral("refresh"); }
  int32_t GetSelectedGroup() override { return selected; }
};

struct FakePlayback : IKorvanePlayback {
  QStringList calls;
  void Level(int32_t id, int32_t p) override { calls << QStringLiteral("level %1 %2").arg(id).arg(p); }
  void Master(int32_t v) override { calls << QStringLiteral("master %1").arg(v); }
  // The fake would answer 116 for id 16. When the facade returns 0 for it, the facade itself has
  // turned the id down.
  int32_t GetLevel(int32_t id) override { return id >= 17 ? 222 : 100 + id; }
};

struct FakeLED : IKorvaneLEDPanel {
  QStringList calls;
  int32_t mixer = 0;
  void Set(TKorvanePixMixControl c, int32_t v) override { calls << QStringLiteral("set %1 %2").arg(int(c)).arg(v); }
  int32_t Get(TKorvanePixMixControl c) override { return c == kpxMixerMaster ? mixer : 0; }
  // Two presets, so 0 and 1 are the valid ids and 2 is the first beyond them.
  int32_t PresetCount() override { return 2; }
  void ActivatePreset(int32_t id) override { calls << QStringLiteral("preset %1").arg(id); }
};

// A cue controller of 4 x 4 slots per page holding 10 functions on page 0.
struct FakeCues : IKorvaneCues {
  QStringList calls;
  int32_t selected = 2;
  int32_t SelectedPage() override { return selected; }
  void Activate(int32_t p, int32_t i) override { calls << QStringLiteral("activate %1 %2").arg(p).arg(i); }
  void GetPageStatus(int32_t p, QStringList &list) override {
    // The three strings are fragments, not JSON documents: the first opens the object and the last
    // closes it. Only joining them with commas gives valid text.
    list << QStringLiteral("{\"column_count\":\"4\"") << QStringLiteral("\"row_count\":\"4\"");
    QString items = QStringLiteral("\"items\":[");
    for (int i = 0; i < 16; ++i) {
      if (i)
        items += u',';
      // The names contain escaped quotes, so a lost escape would break parsing. Slots 10 to 15,
      // and every slot of other pages, get an empty name.
      items += i < 10 && p == 0 ? QStringLiteral("{\"name\": \"Cue \\\"%1\\\"\"}").arg(i) : QStringLiteral("{\"name\": \"\"}");
    }
    list << items + QStringLiteral("]}");
  }
};

class KorvaneBindingsTest : public ::testing::Test {
protected:
  void SetUp() override { frame.calls = &wizards.calls; }
  FakeMain main;
  FakeWizards wizards;
  FakeFrame frame;
  FakePlayback playback;
  FakeLED led;
  FakeCues cues;
  // Declared after the fakes it points to, so they are built before it and destroyed after it.
  TKorvaneBindings kb{{&main, &wizards, &frame, &cues, &playback, &led}};
};

TEST(KorvaneConversions, DoubledInvertedReversedAndScaled) {
  struct Case {
    int32_t v, doubled, inverted, reversed, s100, s246, s12;
  };
  // Scaling is v * max / 127 with the fraction dropped: 126 * 246 / 127 is 244.06 and gives 244,
  // and 126 * 12 / 127 is 11.9 and gives 11. Doubling maps 127 to 255 instead of 254, so the full
  // range is reached. The inverted value is 255 minus the doubled one: 255 - 252 = 3 for 126.
  for (const Case &c : {Case{127, 255, 0, 0, 100, 246, 12}, Case{126, 252, 3, 1, 99, 244, 11},
                        Case{64, 128, 127, 63, 50, 123, 6}, Case{0, 0, 255, 127, 0, 0, 0},
                        // values from outside are clamped into 0..127 first
                        Case{300, 255, 0, 0, 100, 246, 12}, Case{-5, 0, 255, 127, 0, 0, 0}}) {
    EXPECT_EQ(KorvaneDoubled(c.v), c.doubled) << c.v;
    EXPECT_EQ(KorvaneDoubledInverted(c.v), c.inverted) << c.v;
    EXPECT_EQ(KorvaneReversed(c.v), c.reversed) << c.v;
    EXPECT_EQ(KorvaneScaled(c.v, 100), c.s100) << c.v;
    EXPECT_EQ(KorvaneScaled(c.v, 246), c.s246) << c.v;
    EXPECT_EQ(KorvaneScaled(c.v, 12), c.s12) << c.v;
  }
}

TEST_F(KorvaneBindingsTest, ControllerValuesReachTheNeighboursConverted) {
  kb.MasterSetDimmer(127);
  kb.MasterSetDimmer(64);
  kb.MasterSetStrobe(127);
  kb.MasterSetPTSpeed(127);
  kb.MainParamFader(3, 126);
  kb.MainPADSetY(27);
  // The master values are scaled to 100, 12 and 246. The parameter fader is doubled with its
  // number passed on unchanged, and the pad's Y is reversed: 127 - 27 = 100.
  EXPECT_EQ(main.calls, (QStringList{"dimmer 100", "dimmer 50", "strobe 12", "ptspeed 246", "param 3 252", "pady 100"}));

  kb.PlaybackLevel(4, 127);
  kb.PlaybackLevel(5, 0);
  kb.PlaybackLevel(16, 64);  // no such fader
  kb.PlaybackMasterLevel(27);
  // The fader levels arrive doubled and inverted, so 127 gives 0 and 0 gives 255, while the master
  // is only reversed. The call for fader 16 leaves no line.
  EXPECT_EQ(playback.calls, (QStringList{"level 4 0", "level 5 255", "master 100"}));

  kb.PixMixRedLevel(127);
  kb.PixMixMasterLevel(0);
  kb.PixMixActivatePreset(1);
  kb.PixMixActivatePreset(2);  // beyond the two presets
  // Red is doubled to 255, the master is reversed from 0 to 127, and preset 2 is dropped after the
  // count is checked.
  EXPECT_EQ(led.calls, (QStringList{QStringLiteral("set %1 255").arg(int(kpxRed)),
                                    QStringLiteral("set %1 127").arg(int(kpxMaster)), "preset 1"}));
}

TEST_F(KorvaneBindingsTest, WizardSettersRefreshTheFrameOfTheirFamily) {
  kb.WizardSetDimmerPreset(3, 7);
  kb.WizardFaderPanTiltZoom(99, 64);
  kb.WizardAllOff();
  // Each setter passes its value on unscaled and then updates the frame for the same group, in
  // that order. The pan/tilt zoom fader updates the pan/tilt family. AllOff belongs to no single
  // family and refreshes the whole frame instead.
  EXPECT_EQ(wizards.calls,
            (QStringList{QStringLiteral("preset 3 %1 7").arg(int(kwfDimmer)), QStringLiteral("frame 3 %1").arg(int(kwfDimmer)),
                         QStringLiteral("fader 99 %1 64").arg(int(kwzPanTiltZoom)),
                         QStringLiteral("frame 99 %1").arg(int(kwfPanTilt)), "alloff", "refresh"}));
}

TEST_F(KorvaneBindingsTest, SoloGettersReadTheSelectedGroupAndZeroWithoutOne) {
  frame.selected = -1;
  // The getters share one signature, so they can be run as member pointers. The parentheses in
  // (kb.*get)() are needed because a call binds tighter than .* does.
  for (auto get : {&TKorvaneBindings::WizardGetSoloStrobeLevel, &TKorvaneBindings::WizardGetSoloDimmerSpeed,
                   &TKorvaneBindings::WizardGetSoloDimmerLevel, &TKorvaneBindings::WizardGetSoloColorSpeed,
                   &TKorvaneBindings::WizardGetSoloPTSpeed, &TKorvaneBindings::WizardGetSoloPTZoom,
                   &TKorvaneBindings::WizardGetSoloGoboSpeed, &TKorvaneBindings::WizardGetSolo2ndGoboLevel,
                   &TKorvaneBindings::WizardGetSoloGoboLevel})
    EXPECT_EQ((kb.*get)(), 0);
  EXPECT_EQ(wizards.generatorAskedFor, -2) << "no wizard is read without a selected group";

  frame.selected = 4;
  EXPECT_EQ(kb.WizardGetSoloDimmerLevel(), 200);
  EXPECT_EQ(kb.WizardGetSolo2ndGoboLevel(), 100);
  EXPECT_EQ(kb.WizardGetSoloPTZoom(), 150);
  EXPECT_EQ(wizards.generatorAskedFor, 4);
  // The master getters ask for group 99 even though group 4 is still selected.
  EXPECT_EQ(kb.WizardGetMasterDimmerSpeed(), 30);
  EXPECT_EQ(wizards.generatorAskedFor, 99);
  wizards.generator.Off = true;  // a switched-off generator reads 0
  EXPECT_EQ(kb.WizardGetMasterDimmerLevel(), 0);
}

TEST_F(KorvaneBindingsTest, AbsentAnswersAndOpenCases) {
  // Both start at 5, so the -1 read afterwards must have been written by the call.
  int32_t page = 5, index = 5;
  kb.MainGetActiveSceneIndex(page, index);
  EXPECT_EQ(page, -1);
  EXPECT_EQ(index, -1);
  // The mixer runs from -127 and is shifted by 127 for the controller: 0 becomes 127 and -127
  // becomes 0.
  EXPECT_EQ(kb.PixMixGetMixerMaster(), 127) << "the centred mixer";
  led.mixer = -127;
  EXPECT_EQ(kb.PixMixGetMixerMaster(), 0);
  EXPECT_EQ(kb.PlaybackGetLevel(3), 103);
  EXPECT_EQ(kb.PlaybackGetLevel(16), 0) << "16 names no fader";
  // The valid ids have a gap: 17 is answered although 16 is not.
  EXPECT_EQ(kb.PlaybackGetLevel(17), 222);
  EXPECT_EQ(kb.PlaybackGetLevel(-1), 0);
  EXPECT_EQ(kb.MainGetColoILevel(), 50) << "function 5";
  EXPECT_EQ(kb.MainGetGoboSpeedLevel(), 200) << "function 20";

  // A facade with no neighbour at all answers as the tables say and never fails.
  TKorvaneBindings none{{}};
  none.MainGetActiveSceneIndex(page, index);
  EXPECT_EQ(page, -1);
  EXPECT_EQ(none.MainPADGetHorizontalPointPosition(), 127);
  EXPECT_EQ(none.MainGetParamFader(3), -1);
  EXPECT_EQ(none.PixMixGetMixerRight(), 127);
  // Both start as true, so the false checked below has to come from the call.
  bool has = true, active = true;
  none.CuesGetExtraFunctionStatus(200, has, active);
  EXPECT_FALSE(has);
  EXPECT_FALSE(active);
  EXPECT_EQ(none.CuesGetExtraFunctionMIDIFeedbackColor(-3, 7), 0);
  // The 9s are markers: when the call returns false, the colour is left as the caller had it.
  uint8_t r = 9, g = 9, b = 9;
  EXPECT_FALSE(none.CuesGetExtraFunctionMIDIFeedbackColorRGB(5, 0, r, g, b, active));
  EXPECT_EQ(r, 9);
  QStringList lines;
  none.CuesGetPageStatus(0, lines);
  none.TimelineGetNames(lines);
  EXPECT_TRUE(lines.isEmpty());
  EXPECT_TRUE(none.PlaybackVisible());
  EXPECT_TRUE(none.CuesVisible());
}

TEST_F(KorvaneBindingsTest, CueOperationsWorkOnTheSelectedPage) {
  // The caller gives only the slot. The page 2 comes from the fake's SelectedPage().
  kb.CuesExtraFunctionActivate(3);
  EXPECT_EQ(cues.calls, QStringList{"activate 2 3"});

  // The status lines of a 4 x 4 page with 10 functions, joined as the web remote joins them.
  QStringList lines;
  kb.CuesGetPageStatus(0, lines);
  ASSERT_EQ(lines.size(), 3);
  QJsonParseError error;
  // Parsed inside a surrounding array first, then on its own, because the joined lines must be
  // valid in both places.
  const QJsonDocument doc = QJsonDocument::fromJson(("{\"data\":[" + lines.join(u',') + "]}").toUtf8(), &error);
  ASSERT_EQ(error.error, QJsonParseError::NoError) << lines.join(u',').toStdString();
  const QJsonDocument page = QJsonDocument::fromJson((lines.join(u',')).toUtf8());
  ASSERT_TRUE(page.isObject());
  const auto items = page.object().value(QStringLiteral("items")).toArray();
  ASSERT_EQ(items.size(), 16);
  EXPECT_EQ(items[9].toObject().value(QStringLiteral("name")).toString(), QStringLiteral("Cue \"9\""));
  // Compares the whole object, so an additional key in an empty slot would fail too.
  for (int i = 10; i < 16; ++i)
    EXPECT_EQ(items[i].toObject(), (QJsonObject{{QStringLiteral("name"), QString()}}));
  // Fixes the exact text including the space after the colon, a difference that parsing would
  // hide.
  EXPECT_TRUE(lines[2].endsWith(QStringLiteral(",{\"name\": \"\"}]}")));
}

// It has no Q_OBJECT, so its meta-object is the one of QObject. The form can be recognised only by
// its C++ type, through the interface it implements.
class FakePTPosForm : public QObject, public IKorvaneWizPTPosForm {
public:
  bool moveAll = false;
  QStringList calls;
  int32_t GetFixCount() override { return 4; }
  int32_t GetSelectedFixture() override { return 1; }
  void SelectFix(int32_t) override {}
  void NextPos() override {}
  void PriorPos() override {}
  void NextWizGroup() override {}
  void PriorWizGroup() override {}
  bool GetHighlight() override { return false; }
  void ToggleHighlight() override {}
  bool GetMoveAll() override { return moveAll; }
  void SetMoveAll(bool v) override { moveAll = v; }
  void SetValue(bool tilt, bool fine, int32_t v) override { calls << QStringLiteral("%1 %2 %3").arg(tilt).arg(fine).arg(v); }
};

TEST_F(KorvaneBindingsTest, ThePositionEditorIsFoundByItsTypeOnly) {
  QObject other;
  // An object name that looks right must not be enough.
  other.setObjectName(QStringLiteral("TfrmWizardConfigPanTiltPosition"));
  EXPECT_FALSE(kb.WizPTPosHasForm(&other));
  EXPECT_FALSE(kb.WizPTPosHasForm(nullptr));
  // Without a form, the count is 0 and the selected fixture is -1, and the toggle below does
  // nothing.
  EXPECT_EQ(kb.WizPTPosGetFixCount(&other), 0);
  EXPECT_EQ(kb.WizPTPosGetSelectedFixture(nullptr), -1);
  kb.WizPTPosToggleMoveAll(&other);

  FakePTPosForm form;
  EXPECT_TRUE(kb.WizPTPosHasForm(&form));
  EXPECT_EQ(kb.WizPTPosGetFixCount(&form), 4);
  kb.WizPTPosToggleMoveAll(&form);
  EXPECT_TRUE(form.moveAll);
  kb.WizPTPosSetX(&form, 127);
  kb.WizPTPosSetYFine(&form, 127);
  // The numbers are tilt, fine and value. X is doubled, so 127 gives 255. Y is doubled and
  // inverted, so 127 gives 0.
  EXPECT_EQ(form.calls, (QStringList{"0 0 255", "1 1 0"}));
}

}  // namespace
