/*
 * Exercises the controller that owns the twenty group wizards, ids 0 to 19, and the master wizard,
 * id 99. A small show supplies fixtures and a tick, and the tests then read the channel values,
 * the order of execution or the number of reloads. The central rule is that a parameter set to
 * solo drives its own group, while one set to master leaves the group's fixtures to the master
 * wizard, whose fixture list is rebuilt on each such change. Other tests cover the fader ranges,
 * ids that name no wizard, display names, the show file section and the loading of scenes.
 */
#include <gtest/gtest.h>

#include <climits>

#include "WizardControllerTestUtil.h"
#include "engine/OutputCycle.h"
#include "platform/Clock.h"
#include "ui/language.h"
#include "wizards/classWizardParameterMacro.h"
#include "wizards/classWizardParameterPanTilt.h"

TEST(WizardController, ExecutesEachWizardsParametersInOrderThenTheMaster) {
  TControllerShow show;
  TRecordingLog log;
  TWizardController &c = show.MakeRecording(log);
  c.Execute(false, 255, false, false);
  QStringList expected;
  // Strobe comes first here, unlike the order of the kinds in a saved configuration. The numbers
  // are compared in sequence, so moving a parameter in the execution order needs a change here.
  const int families[] = {frfStrobe, frfDimmer,   frfDimmers,  frfColor,    frfPanTilt,  frfGobo,    frfPrisma,
                          frfPrismaRot, frfGoboRot, frfFocus,  frfZoom,     frfWash,     frfSpecial, frfSpecial2,
                          frfSpecial3, frfSpecial4, frfSpecial5, frfSpecial6, frfMacro};
  for (int id : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 99})
    for (int f : families)
      expected << QStringLiteral("%1:%2").arg(id).arg(f);
  // Compares 21 wizards with 19 parameters each, 399 entries, so a missing, doubled or misplaced
  // call fails.
  EXPECT_EQ(log.executed, expected);

  // Without a buffer nothing runs.
  TControllerShow bare;
  TRecordingLog none;
  // The second argument, false, builds the show without the buffer.
  bare.MakeRecording(none, false).Execute(false, 255, false, false);
  EXPECT_TRUE(none.executed.isEmpty());
}

TEST(WizardController, TheMasterDrivesAGroupSwitchedToMaster) {
  TControllerShow show;
  const int group3 = show.AddDimmer(3);
  const int group4 = show.AddDimmer(4);
  TWizardController &c = show.Make();
  // The last argument, false, loads the text as a preset, which makes the parameter solo. That is
  // why the first tick shows the group's own 100 and not the master's 200.
  c.GetWizard(3)->WizardParameterDimmer->SetParameter(QStringLiteral("Off=0,ValueOn=100"), QString(), false);
  c.MasterWizard->WizardParameterDimmer->SetParameter(QStringLiteral("Off=0,ValueOn=200"), QString(), false);
  show.Tick();
  EXPECT_EQ(show.Channel(group3), 100) << "solo: the group drives its fixtures";
  // The master's list holds only groups that follow it, and so far none does.
  EXPECT_TRUE(c.MasterWizard->WizardParameterDimmer->FixtureGroups().empty());

  c.SetDimmerMasterSolo(3, true);
  EXPECT_TRUE(c.IsDimmerMaster(3));
  EXPECT_FALSE(c.IsDimmerMaster(4));
  EXPECT_FALSE(c.IsDimmerMaster(99));
  ASSERT_EQ(c.MasterWizard->WizardParameterDimmer->FixtureGroups().size(), 1u);
  show.Tick();
  EXPECT_EQ(show.Channel(group3), 200) << "the master's dimmer drives group 3";
  // A value of -1 means that nothing was written to the channel in this tick. Group 4 was never
  // switched to the master, and its own dimmer was never switched on.
  EXPECT_EQ(show.Channel(group4), -1);
  // Switches off only the master's dimmer. Group 3 still has its own dimmer on at 100, so a value
  // on its channel now would come from the group.
  c.DimmerOff(99);
  show.Tick();
  EXPECT_EQ(show.Channel(group3), -1) << "group 3 itself writes nothing while it follows the master";

  c.SetDimmerMasterSolo(3, false);
  EXPECT_TRUE(c.MasterWizard->WizardParameterDimmer->FixtureGroups().empty()) << "released again";
}

TEST(WizardController, SoloChangesRebuildOnceInsideTheEnginePause) {
  TFakeClock clock;
  TOutputCycle cycle(clock);
  // Must be true before the changes, otherwise the pause could not be told from a cycle that was
  // not processing anyway.
  cycle.FCanProcessDMX = true;
  // The registration is static and points at a local object, so it has to be released before this
  // test returns.
  TWizardParameter::SetEngineCycle(&cycle);
  TControllerShow show;
  TRecordingLog log;
  // Lets the log note the state of the flag at each reload, which the checks at the end evaluate.
  log.processing = &cycle.FCanProcessDMX;
  TWizardController &c = show.MakeRecording(log);
  c.SetDimmerMasterSolo(3, true);
  EXPECT_EQ(log.reloads, 21 * 19) << "one reload of every parameter";
  log.reloads = 0;
  c.AllMaster();
  // Here 380 is 20 groups with 19 parameters each. A rebuild after each single change would give
  // up to 380 times 399 reloads, so the controller has to collect the changes and rebuild once at
  // the end.
  EXPECT_EQ(log.reloads, 21 * 19) << "380 solo changes, one rebuild";
  log.reloads = 0;
  c.GetWizard(7)->ChangeSolo();
  EXPECT_EQ(log.reloads, 21 * 19);
  TWizardParameter::ReleaseEngineCycle(&cycle);
  // Without this, an empty record would satisfy the count of zero below.
  EXPECT_FALSE(log.reloadsProcessing.empty());
  EXPECT_EQ(std::count(log.reloadsProcessing.begin(), log.reloadsProcessing.end(), true), 0)
      << "no tick computes while the lists are rebuilt";
  EXPECT_TRUE(cycle.FCanProcessDMX.load());
}

TEST(WizardController, FadersAtAFortyMillisecondClock) {
  TControllerShow show;
  TWizardController &c = show.Make();
  using Get = int32_t (TWizardController::*)(int32_t) const;
  // The rows run in order on the same wizard, so each _UD step starts from what earlier rows left.
  // A fader position of 0 to 127 is spread over the range and cut to a whole number: zoom 64 gives
  // 10 + 64 * 340 / 127 = 181, gobo 64 gives 64 * 255 / 127 = 128. The steps stop at the limits: 2
  // or 5 to 1500 for speeds, 10 to 350 for zoom, 0 to 255 for levels. The INT_MAX step starts at
  // 1500, so a plain 32-bit addition would overflow.
  struct Case {
    const char *what;
    std::function<void(int32_t)> act;
    Get get;
    int32_t expected;
  } cases[] = {
      {"colour speed 0", [&](int id) { c.FaderColorEffectSpeed(id, 0); }, &TWizardController::GetColorEffectSpeed, 2},
      {"colour speed 127", [&](int id) { c.FaderColorEffectSpeed(id, 127); }, &TWizardController::GetColorEffectSpeed, 250},
      {"dimmer speed 0", [&](int id) { c.FaderDimmerEffectSpeed(id, 0); }, &TWizardController::GetDimmerEffectSpeed, 2},
      {"pan/tilt speed 127", [&](int id) { c.FaderPanTiltEffectSpeed(id, 127); }, &TWizardController::GetPanTiltEffectSpeed, 250},
      {"pan/tilt speed 0", [&](int id) { c.FaderPanTiltEffectSpeed(id, 0); }, &TWizardController::GetPanTiltEffectSpeed, 5},
      {"pan/tilt zoom 64", [&](int id) { c.FaderPanTiltZoom(id, 64); }, &TWizardController::GetPanTiltZoom, 181},
      {"dimmer level 127", [&](int id) { c.FaderDimmerLevel(id, 127); }, &TWizardController::GetDimmerLevel, 255},
      {"gobo 64", [&](int id) { c.FaderGobo(id, 64); }, &TWizardController::GetGobo, 128},
      {"strobe 1", [&](int id) { c.FaderStrobe(id, 1); }, &TWizardController::GetStrobe, 2},
      {"pan/tilt speed below", [&](int id) { c.FaderPanTiltEffectSpeed_UD(id, -100000); }, &TWizardController::GetPanTiltEffectSpeed, 5},
      {"pan/tilt speed above", [&](int id) { c.FaderPanTiltEffectSpeed_UD(id, 100000); }, &TWizardController::GetPanTiltEffectSpeed, 1500},
      {"pan/tilt speed huge step", [&](int id) { c.FaderPanTiltEffectSpeed_UD(id, INT_MAX); }, &TWizardController::GetPanTiltEffectSpeed, 1500},
      {"pan/tilt zoom below", [&](int id) { c.FaderPanTiltZoom_UD(id, -1000); }, &TWizardController::GetPanTiltZoom, 10},
      {"pan/tilt zoom above", [&](int id) { c.FaderPanTiltZoom_UD(id, 1000); }, &TWizardController::GetPanTiltZoom, 350},
      {"dimmer speed below", [&](int id) { c.FaderDimmerEffectSpeed_UD(id, INT_MIN); }, &TWizardController::GetDimmerEffectSpeed, 2},
      {"colour speed above", [&](int id) { c.FaderColorEffectSpeed_UD(id, 99999); }, &TWizardController::GetColorEffectSpeed, 1500},
      {"dimmer level above", [&](int id) { c.FaderDimmerLevel_UD(id, 300); }, &TWizardController::GetDimmerLevel, 255},
      {"gobo below", [&](int id) { c.FaderGobo_UD(id, -300); }, &TWizardController::GetGobo, 0},
      {"strobe below", [&](int id) { c.FaderStrobe_UD(id, -300); }, &TWizardController::GetStrobe, 0},
  };
  // The first group, the last group and the master, which must all react alike.
  for (int id : {0, 19, 99})
    for (const Case &k : cases) {
      k.act(id);
      EXPECT_EQ((c.*k.get)(id), k.expected) << k.what << " on " << id;
    }
  // The last strobe row left the level at 0, so even a fader pulled right down does not switch the
  // strobe off.
  EXPECT_FALSE(c.GetWizard(0)->WizardParameterStrobe->Off()) << "the strobe faders switch the strobe on";
  // The table left this level at 255, and 255 - 55 = 200.
  c.FaderDimmerLevel_UD(0, -55);
  EXPECT_EQ(c.GetDimmerLevel(0), 200) << "a step from the current value";
  EXPECT_EQ(c.GetColorEffectFadeTime(0), 0);
}

TEST(WizardController, IdsThatNameNoWizardDoNothing) {
  TControllerShow show;
  TWizardController &c = show.Make();
  // Gives wizard 0 a state that differs from the defaults, so that a wrong id falling back to it
  // would be noticed at the end.
  c.GetWizard(0)->WizardParameterDimmer->SetOff(false);
  c.FaderDimmerLevel(0, 64);
  // The values just outside 0 to 19 and on both sides of 99, plus one further out.
  for (int id : {20, 25, -1, 98, 100}) {
    EXPECT_EQ(c.GetWizard(id), nullptr) << id;
    c.FaderDimmerLevel(id, 127);
    c.DimmerOff(id);
    // If this reached wizard 0, its dimmer would no longer be solo; the strobe step below would
    // likewise switch its strobe on. Both are checked after the loop.
    c.SetDimmerMasterSolo(id, true);
    c.FaderStrobe_UD(id, 10);
    // For an unknown id the getters answer 0, the preset index -1 and the questions false, so
    // callers need no check of their own.
    EXPECT_EQ(c.GetDimmerLevel(id), 0) << id;
    EXPECT_EQ(c.GetPanTiltZoom(id), 0) << id;
    EXPECT_EQ(c.GetActivePresetDimmer(id), -1) << id;
    EXPECT_FALSE(c.HasDimmer(id));
    EXPECT_FALSE(c.IsDimmerMaster(id));
  }
  EXPECT_EQ(c.GetDimmerLevel(0), 128) << "wizard 0 untouched";
  EXPECT_FALSE(c.GetWizard(0)->WizardParameterDimmer->Off());
  EXPECT_TRUE(c.GetWizard(0)->WizardParameterDimmer->Solo());
  EXPECT_TRUE(c.GetWizard(0)->WizardParameterStrobe->Off());
}

TEST(WizardController, DisplayNames) {
  // The expected texts are English, so the language has to be set and then applied before a name
  // is asked for.
  wpLanguage = QStringLiteral("en");
  pConfigLanguage();
  TControllerShow show;
  show.AddDimmer(0);
  show.AddDimmer(2);
  TWizardController &c = show.Make();
  c.SetDisplayName(0, QStringLiteral("Front"));
  // A name of spaces only counts as no name: group 2 shows just its number.
  c.SetDisplayName(2, QStringLiteral("   "));
  c.SetDisplayName(99, QStringLiteral("ignored"));
  struct Case {
    int32_t id;
    // The shown number is the id plus one, so id 0 reads "1 - Front" and id 19 reads "20". The
    // master has no name of its own here, and the text set for it is dropped.
    const char *name;
  } cases[] = {{99, "No group"}, {-1, "No group"}, {20, "No group"}, {0, "1 - Front"}, {2, "3"}, {19, "20"}};
  for (const Case &k : cases)
    EXPECT_EQ(c.GetDisplayName(k.id), QString::fromUtf8(k.name)) << k.id;

  c.GetWizard(2)->AllMaster();
  // One solo parameter among master ones is enough for the mixed mark. AllMaster below turns it
  // back to plain master.
  c.GetWizard(2)->WizardParameterMacro->SetSolo(true);
  EXPECT_EQ(c.GetDisplayNameSoloMaster(0), "1 - Front [solo]");
  EXPECT_EQ(c.GetDisplayNameSoloMaster(2), "3 [master/solo]");
  c.GetWizard(2)->AllMaster();
  EXPECT_EQ(c.GetDisplayNameSoloMaster(2), "3 [master]");
  EXPECT_EQ(c.GetDisplayNameSoloMaster(99), "No group");

  TWizardList list{{QStringLiteral("kept"), nullptr}};
  // Adds to what the list already holds, so the caller's entry stays at index 0. Groups 0 and 2
  // follow, the only ones with fixtures.
  c.GetWizardListWOClear(list);
  ASSERT_EQ(list.size(), 3u) << "the groups with fixtures appended";
  EXPECT_EQ(list[1].Name, "1 - Front [solo]");
  EXPECT_EQ(list[2].Wizard, c.GetWizard(2));
  // This call empties the list first, so the "kept" entry is gone, and it uses the names without
  // the solo or master mark.
  c.GetWizardListParameters(list);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].Name, "1 - Front");
  // The master counts as a group although no fixture was assigned to 99.
  EXPECT_TRUE(c.HasGroup(99));
  EXPECT_TRUE(c.HasGroup(2));
  EXPECT_FALSE(c.HasGroup(1));
  EXPECT_TRUE(c.ShowWizard());
  EXPECT_TRUE(c.HasDimmer(99));
  EXPECT_FALSE(c.HasGobo(0));
  c.ClearWizardNames();
  EXPECT_EQ(c.GetDisplayName(0), "1");
}

TEST(WizardController, GroupNamesSectionAndFixtureZooms) {
  TControllerShow show;
  show.AddDimmer(2);
  show.AddDimmer(-1);
  show.AddDimmer(45);
  TWizardController &c = show.Make();
  TWizardGroupNamesShowSection section(c);
  // Covers the ways a zoom can be wrong. 5 is raised to 10 and 2147483647 is lowered to 200, but
  // 99999999999 does not fit 32 bits and is treated like the text "abc", giving the default 100
  // and not the upper limit.
  section.ReadSection(WizXml("<wizardgroupnames wizardgroup2=\"Back &amp; side\" wizardgroupzoomx2=\"150\" "
                            "wizardgroupzoomy2=\"5\" wizardgroupzoomx3=\"abc\" wizardgroupzoomy3=\"99999999999\" "
                            "wizardgroupzoomx4=\"2147483647\" wizardgroup99=\"no master\"/>")
                          ->child("wizardgroupnames"));
  EXPECT_EQ(c.GetWizard(2)->DisplayName(), "Back & side");
  EXPECT_EQ(c.GetWizard(2)->ZoomX(), 150);
  EXPECT_EQ(c.GetWizard(2)->ZoomY(), 10);
  EXPECT_EQ(c.GetWizard(3)->ZoomX(), 100) << "a text reads as the default";
  EXPECT_EQ(c.GetWizard(3)->ZoomY(), 100);
  EXPECT_EQ(c.GetWizard(4)->ZoomX(), 200);
  EXPECT_EQ(c.GetWizard(0)->ZoomX(), 100);
  EXPECT_TRUE(c.MasterWizard->DisplayName().isEmpty());
  // Reading updated the fixtures: group 2's zooms, 100 without a group or beyond the twenty.
  EXPECT_EQ(show.devices.Get(0)->GetWizardZoomX(), 150);
  EXPECT_EQ(show.devices.Get(0)->GetWizardZoomY(), 10);
  // Fixture 1 has group -1 and fixture 2 has group 45, and neither may be used as an index into
  // the twenty wizards.
  for (int f : {1, 2}) {
    EXPECT_EQ(show.devices.Get(f)->GetWizardZoomX(), 100) << f;
    EXPECT_EQ(show.devices.Get(f)->GetWizardZoomY(), 100) << f;
  }

  TXMLDocument doc = GetNewXMLDocument();
  section.WriteSection(doc->root());
  TXMLNode node = doc->child("wizardgroupnames");
  // Three attributes, the name and two zooms, for each of the twenty groups. Empty names and
  // default zooms are written as well, unlike in the scene configurations.
  EXPECT_EQ(std::distance(node.attributes_begin(), node.attributes_end()), 60);
  EXPECT_STREQ(node.attribute("wizardgroup0").value(), "");
  EXPECT_STREQ(node.attribute("wizardgroupzoomy2").value(), "10");

  // A new show: names gone, zooms kept, everything off.
  c.GetWizard(2)->WizardParameterDimmer->SetOff(false);
  section.NewShow();
  EXPECT_TRUE(c.GetWizard(2)->DisplayName().isEmpty());
  EXPECT_EQ(c.GetWizard(2)->ZoomX(), 150);
  EXPECT_TRUE(c.GetWizard(2)->WizardParameterDimmer->Off());
  // A file without the attributes: empty names, zoom 100.
  section.ReadSection(WizXml("<wizardgroupnames/>")->child("wizardgroupnames"));
  // A loaded file without zooms puts them back to 100, while NewShow above left the 150 alone.
  EXPECT_EQ(c.GetWizard(2)->ZoomX(), 100);
}

TEST(WizardController, ScenesLoadGroupsBeforeTheMaster) {
  TControllerShow show;
  const int ch = show.AddDimmer(0);
  TWizardController &c = show.Make();
  TWizardConfigs configs;
  // Solo=0 makes group 0 follow the master, so its own value of 50 must not reach the channel; the
  // 220 of the master does.
  configs.Get(0).WizardParameterDimmer = QStringLiteral("Solo=0,Off=0,ValueOn=50");
  configs.Get(0).WizardParameterMacro = QStringLiteral("List=Strobe|Open,Solo=1,Off=0,Speed=7");
  TWizardConfig master;
  master.WizardParameterDimmer = QStringLiteral("Solo=1,Off=0,ValueOn=220");
  // The scene holds nothing for group 5, so this gobo can only go off by the reset that comes
  // before loading.
  c.GetWizard(5)->WizardParameterGobo->SetOff(false);
  c.LoadConfigurations(configs, master);
  EXPECT_TRUE(c.GetWizard(5)->WizardParameterGobo->Off()) << "reset first";
  ASSERT_EQ(c.MasterWizard->WizardParameterDimmer->FixtureGroups().size(), 1u)
      << "the master saw group 0's new master state";
  show.Tick();
  EXPECT_EQ(show.Channel(ch), 220);

  TWizardConfigs saved;
  TWizardConfig savedMaster;
  c.SaveConfigurations(saved, savedMaster);
  // The keys come back in the writer's own order, with Speed before Solo although it was loaded
  // last. The check stops at Off because more keys may follow.
  EXPECT_TRUE(saved.Get(0).WizardParameterMacro.startsWith(QStringLiteral("List=Strobe|Open,Speed=7,Solo=1,Off=0")))
      << saved.Get(0).WizardParameterMacro.toStdString();
  TControllerShow second;
  second.AddDimmer(0);
  TWizardController &c2 = second.Make();
  c2.LoadConfigurations(saved, savedMaster);
  TWizardConfigs again;
  TWizardConfig againMaster;
  c2.SaveConfigurations(again, againMaster);
  // Compared with the first saved state and not with the hand-written texts, since saving rewrites
  // those in full. Loading a saved scene and saving it again must change nothing.
  EXPECT_EQ(again, saved);
  EXPECT_EQ(againMaster, savedMaster);
}
