// The playback window: faders driving the pool, scene and solo buttons, the master, pages and
// keys, and the page levels the web remote reads.
#include <gtest/gtest.h>

#include "common/SceneBindingTestUtil.h"
#include "bindings/classAction.h"
#include "scenes/SceneTestUtil.h"
#include "scenes/classPlaybackController.h"
#include "bindings/frPlayback.h"
#include "ui/language.h"
#include "ui/sTrackBar.h"
#include <QMenu>

#include <QAction>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {
// Members are destroyed in reverse order, so the window goes before the pool, and the pool before
// the states, output, factory and show that its refs point into. Keep that order when adding
// members.
struct TPlaybackWindowFixture {
  TSceneShow show{30, 1};
  TFakePartsFactory factory;
  TStates states{factory};
  TProcessOutput output;
  std::unique_ptr<TPlaybackController> pool;
  std::unique_ptr<TfrmPlayback> window;

  TPlaybackWindowFixture() {
    factory.log.wizardLevel = -1;
    TPlaybackControllerRefs refs;
    refs.Playback.Devices = &show.devices;
    refs.Playback.Scenes = &states;
    refs.ProcessOutput = &output;
    refs.ChannelFadePriority = &GlobalChannelFadePriority;
    refs.Factory = &factory;
    pool = std::make_unique<TPlaybackController>(refs);
    // The hook is handed the work and must run it itself. Here it calls the change straight away,
    // with nothing to pause.
    pool->RunPaused = [](const std::function<void()> &change) { change(); };
    // Scenes on page 0 (indexes 0..13) and page 1 (indexes 0..15): scene n sets Dim_(n+1) to 200.
    for (int i = 0; i < 30; ++i)
      AddScene(states, i < 14 ? 0 : 1, i < 14 ? i : i - 14, {}, QStringLiteral("S%1").arg(i))
          ->valuesManualDeviceKeyValueList.AddValue(QStringLiteral("Dim_%1").arg(i + 1), -1, true, 200);
    // Built after the scenes are in the store, so the faders of page 0 find theirs from the start.
    // No binding sets are passed, so this window has no learn menu.
    window = std::make_unique<TfrmPlayback>(nullptr, *pool, states);
  }
  TState *Scene(int page, int index) const { return states.Locate(page, index); }
  // Reads what the pool plays for the scene, which can differ from what the fader shows. The page
  // does not have to be the one on screen.
  int32_t PoolLevel(int page, int index) const { return pool->GetPlaybackSceneDimmer(Scene(page, index)); }
};
}  // namespace

// Page 0 holds scenes at 0..13 only, so 14 and 15 are the free slots: 14 gets an empty scene
// object, 15 has none at all. Both must behave alike.
TEST(PlaybackWindow, FaderWithoutSceneIsDisabledAtLevelZero) {
  TPlaybackWindowFixture f;
  // LocateCreate hands out a scene already marked as not empty, so the flag has to be set back by
  // hand.
  f.states.LocateCreate(0, 14)->setEmpty(true);  // an empty scene object counts as none
  for (int i : {14, 15}) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(f.window->Fader(i).isEnabled());
    EXPECT_EQ(f.window->Fader(i).Position(), 255);
    f.window->RefreshPlaybackValues();
    // Position 0 is the top of the travel and would mean level 255 over a scene. Without one, the
    // level and the label stay at 0.
    f.window->Level(i, 0);
    EXPECT_EQ(f.window->GetLevel(i), 0);
    EXPECT_EQ(f.window->StateLabel(i).text(), "0");
  }
  EXPECT_TRUE(f.window->Fader(0).isEnabled());
}

// Fader positions run against levels: level = 255 - position, so 0 is full and 255 is off.
TEST(PlaybackWindow, FaderLevelReachesThePoolInverted) {
  TPlaybackWindowFixture f;
  f.window->Level(2, 55);  // position 55 is level 200
  EXPECT_EQ(f.PoolLevel(0, 2), 200);
  EXPECT_EQ(f.window->GetLevel(2), 200);
  // The label is a percentage in whole numbers: 55 * 100 / 255 truncates to 21, so it reads 79,
  // although 200 of 255 is nearer 78.
  EXPECT_EQ(f.window->StateLabel(2).text(), QString::number(100 - 55 * 100 / 255));
  EXPECT_TRUE(f.window->SceneButton(2).isChecked());
  // The position ends at 255, the bottom of the travel, which is level 0. The scene then gives its
  // place in the pool back, hence the load of 0/24 below.
  f.window->Level_UD(2, 1000);  // kept within the range: back to 0
  EXPECT_EQ(f.PoolLevel(0, 2), 0);
  EXPECT_FALSE(f.window->SceneButton(2).isChecked());
  EXPECT_EQ(f.pool->GetLoadAsString(), "0/24");
}

TEST(PlaybackWindow, TappingASceneButtonTwiceGivesFullThenOff) {
  TPlaybackWindowFixture f;
  f.window->SceneButton(4).click();
  EXPECT_EQ(f.PoolLevel(0, 4), 255);
  EXPECT_EQ(f.window->StateLabel(4).text(), "100");
  EXPECT_TRUE(f.window->SceneButton(4).isChecked());
  f.window->SceneButton(4).click();
  EXPECT_EQ(f.PoolLevel(0, 4), 0);
  EXPECT_EQ(f.window->StateLabel(4).text(), "0");
  EXPECT_FALSE(f.window->SceneButton(4).isChecked());
}

// Fills the pool across two pages: 14 scenes from page 0 and 9 from page 1 make 23. Turning the
// page leaves the scenes of page 0 playing, or the count would not add up.
TEST(PlaybackWindow, A24thSceneWith23PlayingPlaysNothingButTheLabelFollowsTheFader) {
  TPlaybackWindowFixture f;
  for (int i = 0; i < 14; ++i)
    f.window->Level(i, 0);
  f.window->SetPage(1);
  for (int i = 0; i < 9; ++i)
    f.window->Level(i, 0);
  EXPECT_EQ(f.pool->GetLoadAsString(), "23/24");
  f.window->Level(9, 55);
  // The pool refuses the scene, but the window does not push the fader back: it stays at 55 and
  // its label reads 79. Only the pool level and the capacity label show that nothing was added.
  EXPECT_EQ(f.PoolLevel(1, 9), 0);
  EXPECT_EQ(f.window->Fader(9).Position(), 55);
  EXPECT_EQ(f.window->StateLabel(9).text(), QString::number(100 - 55 * 100 / 255));
  EXPECT_EQ(f.window->CapacityLabel().text(), "23/24");
}

// MIDI values 0..127 are spread over 0..255 and anything higher is held at full. Plain doubling
// would give 254 for 127, so that case pins the top of the range. Without the MIDI flag the level
// passes unchanged.
TEST(PlaybackWindow, ActivatePlaybackScalesMidiAndReachesAnyPage) {
  TPlaybackWindowFixture f;
  struct Case {
    int level;
    bool midi;
    int expected;
  } cases[] = {{64, true, 128}, {127, true, 255}, {200, true, 255}, {0, true, 0}, {77, false, 77}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.level);
    // The window still shows page 0 here, so the call has to find the scene by page and index, not
    // through a fader.
    f.window->ActivatePlayback(1, 3, c.level, c.midi);
    EXPECT_EQ(f.PoolLevel(1, 3), c.expected);
  }
  f.window->ActivatePlaybackLevel100(0, 1, 50);
  // 50 percent of 255 is 127.5, cut to 127.
  EXPECT_EQ(f.PoolLevel(0, 1), 127);
  EXPECT_EQ(f.window->GetLevel(1), 127);  // the shown page's fader follows
  f.window->ActivatePlayback(100, 1, 64, true);  // pages outside 0..99 are ignored
  // A call that got through would have left 128 (MIDI 64), so the 127 from the step before shows
  // it was dropped.
  EXPECT_EQ(f.PoolLevel(0, 1), 127);
}

TEST(PlaybackWindow, MasterFaderAndGetLevelOfOtherIds) {
  TPlaybackWindowFixture f;
  EXPECT_EQ(f.pool->DimmerMaster(), 255);
  // The master fader runs 0..100 and is inverted too: position 40 is 60 percent, and 60 * 255 /
  // 100 gives a pool master of 153.
  f.window->MasterFader().SetPosition(40);  // 60 percent
  EXPECT_EQ(f.pool->DimmerMaster(), 60 * 255 / 100);
  // Ids that are not one of the faders 0..15 answer with the master's level instead of failing.
  for (int id : {16, 98, -1})
    EXPECT_EQ(f.window->GetLevel(id), 255 - int(40 * 2.55)) << id;
  // 127 is past the master's range and is held at 100, the bottom, so the output goes dark.
  f.window->Master(127);
  EXPECT_EQ(f.window->MasterFader().Position(), 100);
  EXPECT_EQ(f.pool->DimmerMaster(), 0);
}

TEST(PlaybackWindow, SoloIsMomentary) {
  TPlaybackWindowFixture f;
  // Press and release are sent apart because a click would do both, and solo would be over before
  // it could be checked.
  QTest::mousePress(&f.window->SoloButton(2), Qt::LeftButton);
  EXPECT_TRUE(f.pool->DoingSolo());
  EXPECT_TRUE(f.window->SoloButton(2).isChecked());
  QTest::mouseRelease(&f.window->SoloButton(2), Qt::LeftButton);
  EXPECT_FALSE(f.pool->DoingSolo());
  EXPECT_FALSE(f.window->SoloButton(2).isChecked());
}

// Digit keys 1..9 and 0 stand for 0..9 within a decade; Shift adds 10, Ctrl 20 and both 30, so
// Shift+3 is 2 + 10 = 12. SetPage ignores a page outside 0..99, while the steps by one or ten stop
// at the ends: 95 forward ten gives 99, not 105.
TEST(PlaybackWindow, PagesFromKeysButtonsAndCalls) {
  TPlaybackWindowFixture f;
  struct Case {
    int start;
    std::function<void(TfrmPlayback &)> act;
    int expected;
  } cases[] = {
      {0, [](TfrmPlayback &w) { QTest::keyClick(&w, Qt::Key_3, Qt::ShiftModifier); }, 12},
      {0, [](TfrmPlayback &w) { QTest::keyClick(&w, Qt::Key_0, Qt::ControlModifier | Qt::ShiftModifier); }, 39},
      {0, [](TfrmPlayback &w) { QTest::keyClick(&w, Qt::Key_1, Qt::ControlModifier); }, 20},
      {5, [](TfrmPlayback &w) { QTest::keyClick(&w, Qt::Key_2, Qt::AltModifier); }, 5},
      {5, [](TfrmPlayback &w) { w.SetPage(100); }, 5},
      {5, [](TfrmPlayback &w) { w.SetPage(-1); }, 5},
      {99, [](TfrmPlayback &w) { QTest::keyClick(&w, Qt::Key_PageDown); }, 99},
      {0, [](TfrmPlayback &w) { QTest::keyClick(&w, Qt::Key_PageUp); }, 0},
      {98, [](TfrmPlayback &w) { QTest::keyClick(&w, Qt::Key_PageDown); }, 99},
      {95, [](TfrmPlayback &w) { w.PageForward10(); }, 99},
      {7, [](TfrmPlayback &w) { w.PageBack10(); }, 0},
      {17, [](TfrmPlayback &w) { w.PageBack10(); }, 7},
  };
  for (const Case &c : cases) {
    f.window->SetPage(c.start);
    // The cases share one window. If the start page were not reached, a page left by the case
    // before could pass for the result.
    ASSERT_EQ(f.window->Page(), c.start);
    c.act(*f.window);
    EXPECT_EQ(f.window->Page(), c.expected) << "from page " << c.start;
  }
  f.window->SetPage(12);
  // The label names the keys that lead to the page: page 12 is Shift and 3.
  EXPECT_EQ(f.window->PageLabel().text(), "S3");
}

TEST(PlaybackWindow, SceneKeysToggleAndTheMenuButtonOpensTheLearnMenu) {
  TPlaybackWindowFixture f;
  QTest::keyClick(f.window.get(), Qt::Key_D);
  EXPECT_EQ(f.PoolLevel(0, 2), 255);
  QTest::keyClick(f.window.get(), Qt::Key_D);
  EXPECT_EQ(f.PoolLevel(0, 2), 0);
  QTest::keyClick(f.window.get(), Qt::Key_D, Qt::ShiftModifier);  // other shift states are not handled
  EXPECT_EQ(f.PoolLevel(0, 2), 0);

  // While this button is down, the next scene key picks a control to learn instead of playing it.
  // Codes count from 1, so index 16, the master on key P, becomes FF17 and index 1 becomes FF02.
  f.window->MenuButton().setChecked(true);
  QTest::keyClick(f.window.get(), Qt::Key_P);
  EXPECT_EQ(f.window->PopUpMenuStateIndex(), 16);
  EXPECT_EQ(f.window->LastAction(), "FF17");
  EXPECT_FALSE(f.window->MenuButton().isChecked());  // the toggle pops up
  // One key uses the toggle up, so it must be set again before each further pick.
  f.window->MenuButton().setChecked(true);
  QTest::keyClick(f.window.get(), Qt::Key_S);
  EXPECT_EQ(f.window->LastAction(), "FF02");
  EXPECT_EQ(f.PoolLevel(0, 1), 0);  // opening the menu plays nothing
}

// Marks only where the page holds a scene object: D for a DMX binding, M for one in either MIDI
// set (the first set's shift layer).
TEST(PlaybackWindow, KeyCaptionsCarryTheBindingMarks) {
  TPlaybackWindowFixture f;
  TActionsList dmx, midi1, midi2;
  BindScene(dmx, 0, 0, amdScenePlaybackDMX);
  BindScene(midi1, 0, 0, amdScenePlaybackMIDI);
  BindScene(dmx, 0, 1, amdScenePlaybackDMX);
  BindScene(midi2, 0, 2, amdScenePlaybackMIDI);
  BindScene(dmx, 0, 15, amdScenePlaybackDMX);  // no scene object at index 15
  BindScene(midi1, 0, 3, amdSceneMainMIDI);    // a main-window scene binding is not a playback one
  // The fixture's window has no binding sets, so a second one is built over the same pool and
  // states. The sets go in as first MIDI, second MIDI, DMX, and are declared before the window so
  // that they outlive it.
  TfrmPlayback window(nullptr, *f.pool, f.states, {&midi1, &midi2, &dmx});
  const QString expected[] = {"A[DM]", "S[D]", "D[M]", "F", "G"};
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(window.KeyCaption(i), expected[i]) << i;
  EXPECT_EQ(window.KeyCaption(15), "M");
  midi1.SetShiftActive(true);
  // The MIDI binding of scene 0 sits on the base layer, so its M goes while shift is active and
  // the D stays. The captions are read again by this call.
  window.RefreshStateNames();
  EXPECT_EQ(window.KeyCaption(0), "A[D]");
}

// The learn menu: scene items only over a scene, remove items only over a binding (DMX
// bindings have no shift layer), and a removal refreshes the marks.
TEST(PlaybackWindow, LearnMenuEnablesByBindingAndRemoves) {
  TPlaybackWindowFixture f;
  TActionsList dmx, midi1, midi2;
  BindScene(dmx, 0, 0, amdScenePlaybackDMX);
  BindScene(midi1, 0, 0, amdScenePlaybackMIDI);
  // Binds the button code FF01 itself in the second set, not the scene. For key A this enables the
  // button removal of set 2 while its scene removal stays disabled.
  midi2.EditActionCode(QStringLiteral("FF01"), 144, 1, 0, 0, false, false);
  TfrmPlayback window(nullptr, *f.pool, f.states, {&midi1, &midi2, &dmx});
  ASSERT_NE(window.LearnMenu(), nullptr);
  window.pRefreshText();
  const auto item = [&](const char *name) {
    QAction *a = window.LearnMenu()->findChild<QAction *>(QLatin1String(name));
    EXPECT_NE(a, nullptr) << name;
    return a;
  };
  struct TCase {
    int key;
    const char *code;
    bool scene, removeScene1, removeScene2, removeDMX, removeButton2;
  };
  const TCase cases[] = {
      {Qt::Key_P, "FF17", false, false, false, false, false},  // the master has no scene
      {Qt::Key_A, "FF01", true, true, false, true, true},
      {Qt::Key_S, "FF02", true, false, false, false, false},
  };
  for (const TCase &c : cases) {
    window.MenuButton().setChecked(true);
    QTest::keyClick(&window, c.key);
    EXPECT_EQ(window.LastAction(), c.code);
    EXPECT_TRUE(window.LearnMenu()->isVisible()) << c.code;
    EXPECT_EQ(item("mnuMIDIScene")->isEnabled(), c.scene) << c.code;
    EXPECT_EQ(item("mnuDMXScene")->isEnabled(), c.scene) << c.code;
    EXPECT_EQ(item("mnuMIDIRemoveScene")->isEnabled(), c.removeScene1) << c.code;
    EXPECT_EQ(item("mnuMIDIRemoveScene2")->isEnabled(), c.removeScene2) << c.code;
    EXPECT_EQ(item("mnuDMXRemoveScene")->isEnabled(), c.removeDMX) << c.code;
    EXPECT_EQ(item("mnuMIDIRemoveSceneButton2")->isEnabled(), c.removeButton2) << c.code;
    EXPECT_TRUE(item("mnuMIDISceneButton")->text().startsWith(lMIDIControlUsed)) << c.code;
    // Hidden again so that the visibility check of the next case proves a new opening.
    window.LearnMenu()->hide();
  }
  // On the shift layer the MIDI bindings are other ones; a DMX binding has no layer.
  midi1.SetShiftActive(true);
  window.MenuButton().setChecked(true);
  QTest::keyClick(&window, Qt::Key_A);
  EXPECT_FALSE(item("mnuMIDIRemoveScene")->isEnabled());
  // Shift was switched on the first set only, yet the item of the second set is disabled as well:
  // the first set's layer counts for both.
  EXPECT_FALSE(item("mnuMIDIRemoveSceneButton2")->isEnabled());
  EXPECT_TRUE(item("mnuDMXRemoveScene")->isEnabled());
  window.LearnMenu()->hide();
  midi1.SetShiftActive(false);

  // Removals over FF01: the bindings go, and the marks with them.
  window.MenuButton().setChecked(true);
  QTest::keyClick(&window, Qt::Key_A);
  int changes = 0;
  window.SetOnBindingsChanged([&] { ++changes; });
  EXPECT_EQ(window.KeyCaption(0), "A[DM]");
  item("mnuDMXRemoveScene")->trigger();
  item("mnuMIDIRemoveScene")->trigger();
  EXPECT_EQ(window.KeyCaption(0), "A");
  // This binding belongs to the button code and carries no mark, so the caption was already a
  // plain A before it went. The removal still reports a change, the third.
  item("mnuMIDIRemoveSceneButton2")->trigger();
  EXPECT_FALSE(midi2.HasActionCode(QStringLiteral("FF01"), false));
  EXPECT_EQ(changes, 3);
  window.LearnMenu()->hide();
  EXPECT_EQ(TfrmPlayback(nullptr, *f.pool, f.states).LearnMenu(), nullptr) << "no sets, no learn menu";
}

TEST(PlaybackWindow, ReleaseAllAndNewShow) {
  TPlaybackWindowFixture f;
  f.window->Level(0, 0);
  f.window->Level(1, 100);
  f.window->ReleaseAll();
  EXPECT_EQ(f.pool->InUseCount(), 0);
  for (int i : {0, 1})
    EXPECT_EQ(f.window->Fader(i).Position(), 255);
  f.window->SetPage(1);
  f.window->Level(0, 0);
  // Page 1 is showing with a scene raised. Afterwards fader 0 stands for the scene of page 0
  // again, which ReleaseAll had taken to 0.
  f.window->ShowReplaced();
  EXPECT_EQ(f.window->Page(), 0);
  EXPECT_EQ(f.window->GetLevel(0), 0);
}

TEST(PlaybackWindow, PageLevelsAreJsonWithTheNameUnchanged) {
  TPlaybackWindowFixture f;
  const QString names[] = {QStringLiteral("He said \"hi\" \\ ok"), QStringLiteral("</script><b>x</b>"),
                           QStringLiteral("Grün Ægir 灯"), QStringLiteral("tab\there\nline\x01")};
  for (int i = 0; i < 4; ++i)
    f.Scene(0, i)->StateName = names[i];
  f.Scene(0, 1)->SetUIColor(0x00302010);
  f.window->Level(0, 55);
  QStringList lines;
  f.window->GetPageLevels(0, lines);
  // One line for each of the 16 faders, although the page has 14 scenes. A slot without a scene
  // gives an empty name and no level.
  ASSERT_EQ(lines.size(), 16);
  EXPECT_EQ(lines[15], "{\"name\": \"\"}");
  EXPECT_EQ(lines[2], "{\"name\": \"Grün Ægir 灯\", \"level\": \"0\"}");
  // The slash is written with a backslash before it, which JSON allows, so that a name cannot
  // close a script element when the text is placed in a page.
  EXPECT_EQ(lines[1], "{\"name\": \"<\\/script><b>x<\\/b>\", \"color\": {\"r\":\"16\",\"g\":\"32\",\"b\":\"48\"}, "
                      "\"level\": \"0\"}");
  EXPECT_FALSE(lines[1].contains("</"));
  // Parsing the lines back proves the escapes lose nothing: quotes, backslash, tab, line break and
  // the control character return as they were.
  for (int i = 0; i < 4; ++i) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(lines[i].toUtf8(), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << lines[i].toStdString();
    EXPECT_EQ(doc.object().value("name").toString(), names[i]);
  }
  EXPECT_EQ(QJsonDocument::fromJson(lines[0].toUtf8()).object().value("level").toString(), "200");
}
