// The kinds that act on the patched fixtures: apply parameters, wizard, live, fog and the LED
// generator, each through the extra function that owns it.
#include <gtest/gtest.h>

#include <map>

#include "common/ChildProcesses.h"
#include "extrafunctions/FixtureKindsTestUtil.h"
#include "extrafunctions/classExtraFunctionController.h"
#include "wizards/classWizardParameterPanTilt.h"

namespace {

// One cycle of the function's own part into its cleared buffer; the channels it set.
std::map<int, int> ApplyOnce(TExtraFunction &f) {
  // An unset channel holds a negative level and SetChannels collects those at 0 or above, so
  // levels left from the cycle before would look as if this one had written them.
  f.Buffer()->ResetChannels();
  // Starts as true so that the check below proves Execute cleared it: the part reports that it is
  // still running, even when it has nothing to write.
  bool finished = true;
  f.FExtraFunctionApplyParameters.Execute(finished);
  EXPECT_FALSE(finished);
  return SetChannels(*f.Buffer());
}

// Each call also moves the fog timer on by one cycle, so a test that counts cycles has to call
// this exactly once per cycle.
std::map<int, int> FogOnce(TExtraFunction &f) {
  f.Buffer()->ResetChannels();
  f.FExtraFunctionFog.Execute();
  return SetChannels(*f.Buffer());
}

// Function type 3 selects the apply-parameters part; inner holds its item nodes and goes in
// unescaped, so callers pass finished XML.
QString ApplyNode(const QString &inner) {
  return QStringLiteral("<extraFunction functionType=\"3\" name=\"A\"><extraFunctionApplyParameters>%1"
                        "</extraFunctionApplyParameters></extraFunction>")
      .arg(inner);
}

}  // namespace

// ---- apply parameters

TEST(ApplyParametersKind, ADefaultItemPutsFullOnEveryStrobeAndNothingElse) {
  TKindShow show;
  show.ThreeStrobesAndADimmer();
  TExtraFunction f(show.Context());
  f.SetFunctionType(tefApplyParameters);
  // A new part writes nothing until its list is first built.
  EXPECT_FALSE(f.FExtraFunctionApplyParameters.CanChange());
  EXPECT_TRUE(ApplyOnce(f).empty());
  f.ReloadAll();
  // The default item means strobe at 255, so the strobes at 1, 11 and 21 are written while the
  // dimmer at 31, which has no strobe channel, is absent.
  EXPECT_EQ(ApplyOnce(f), (std::map<int, int>{{1, 255}, {11, 255}, {21, 255}}));
}

TEST(ApplyParametersKind, TheTypesChannelIsCountedFromTheFixturesStart) {
  TKindShow show;
  // Fixture channels count from 1, so the output channel is start + channel - 1: 101 + 4 - 1 =
  // 104.
  GiveType(show.Add(KindFixture(QStringLiteral("Spot"), 101, 6)), CHANNEL_STROBE, 4);
  // A fixture whose strobe lies past the output is left out.
  GiveType(show.Add(KindFixture(QStringLiteral("Far"), CHANNEL_COUNT_CONST, 6)), CHANNEL_STROBE, 4);
  TExtraFunction f(show.Context());
  f.SetFunctionType(tefApplyParameters);
  f.ReloadAll();
  EXPECT_EQ(ApplyOnce(f), (std::map<int, int>{{104, 255}}));
  // The index is an entry of the item's channel list, not a DMX channel. Entry 0 is the spot;
  // index 1, where the far fixture would stand, and index 7 both answer -1.
  EXPECT_EQ(f.FExtraFunctionApplyParameters.GetItem(0)->GetDMXChannel(0), 104);
  EXPECT_EQ(f.FExtraFunctionApplyParameters.GetItem(0)->GetDMXChannel(1), -1);
  EXPECT_EQ(f.FExtraFunctionApplyParameters.GetItem(0)->GetDMXChannel(7), -1);
}

TEST(ApplyParametersKind, AdvancedModeWritesOnlyTickedFixturesWithTheirOwnLevels) {
  TKindShow show;
  show.ThreeStrobesAndADimmer();
  TExtraFunction f(show.Context());
  f.SetFunctionType(tefApplyParameters);
  TExtraFunctionApplyParameters &part = f.FExtraFunctionApplyParameters;
  part.GetEditingItem()->SetAdvancedMode(true);
  // Execute works from the list built here, so a change to an item has to be followed by a refresh
  // before it shows in the output.
  part.RefreshChannelAndValuesList();
  // Advanced mode starts with no fixture ticked, so nothing is written, not even the simple value.
  EXPECT_TRUE(ApplyOnce(f).empty());
  // An entry is found by fixture name and channel type together. It has to be ticked as well as
  // given a level, since a level alone is not written.
  part.GetEditingItem()->FValues.SetActive(QStringLiteral("Strobe 2"), CHANNEL_STROBE, true);
  part.GetEditingItem()->FValues.SetValue(QStringLiteral("Strobe 2"), CHANNEL_STROBE, 40);
  part.RefreshChannelAndValuesList();
  EXPECT_EQ(ApplyOnce(f), (std::map<int, int>{{11, 40}}));
}

TEST(ApplyParametersKind, TheLaterOfTwoItemsOnAChannelWins) {
  TKindShow show;
  show.ThreeStrobesAndADimmer();
  TExtraFunction f(show.Context());
  f.SetFunctionType(tefApplyParameters);
  TExtraFunctionApplyParameters &part = f.FExtraFunctionApplyParameters;
  part.GetEditingItem()->SetSimpleValue(10);
  // The new item also becomes the one being edited, so the next SetSimpleValue goes to it and
  // leaves the first item at 10.
  part.InsertEditingItem();
  EXPECT_EQ(part.EditingIndex(), 1);
  part.GetEditingItem()->SetSimpleValue(90);
  part.RefreshChannelAndValuesList();
  // Items write in list order and the later one replaces the earlier. The test's values cannot
  // tell this from highest-wins, because the later value 90 is also the higher one.
  EXPECT_EQ(ApplyOnce(f), (std::map<int, int>{{1, 90}, {11, 90}, {21, 90}}));
}

TEST(ApplyParametersKind, StoredChannelTypesAndOlderCodesRead) {
  struct Case {
    const char *attributes;
    // In the current attribute a code outside the known types, such as 45 or -3, reads as 16, the
    // strobe type. The older attribute has its own numbering that is translated: 6 becomes 11, 16
    // becomes 7, 1 becomes 9, and an unknown 99 becomes 16. The same number can thus mean two
    // types, and the attribute's name decides.
    uint32_t type;
  } cases[] = {
      {"applyParametersChannelType=\"45\"", 16}, {"applyParametersChannelType=\"-3\"", 16},
      {"applyParametersChannelType=\"11\"", 11}, {"applyParametersChannelType=\"0\"", 0},
      {"applyParametersType=\"6\"", 11},         {"applyParametersType=\"16\"", 7},
      {"applyParametersType=\"1\"", 9},          {"applyParametersType=\"99\"", 16},
  };
  TKindShow show;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.attributes);
    TExtraFunction f(show.Context());
    // The prefix separates the two forms because the current name goes on with "ChannelType" where
    // the older one has "Type".
    const bool older = QByteArray(c.attributes).startsWith("applyParametersType");
    // The older form carries its one item in the part's node itself.
    const QString xml =
        older ? QStringLiteral("<extraFunction functionType=\"3\" name=\"A\"><extraFunctionApplyParameters %1 "
                               "advancedMode=\"false\" simpleValue=\"200\"/></extraFunction>")
                    .arg(QLatin1String(c.attributes))
              : ApplyNode(QStringLiteral("<item %1 advancedMode=\"false\" simpleValue=\"200\"/>")
                              .arg(QLatin1String(c.attributes)));
    DefineFrom(f, xml);
    // Reading replaces the default item instead of adding to it, so one stored item gives a count
    // of 1.
    ASSERT_EQ(f.FExtraFunctionApplyParameters.Count(), 1);
    EXPECT_EQ(f.FExtraFunctionApplyParameters.GetItem(0)->FApplyParametersChannelType, c.type);
    EXPECT_EQ(f.FExtraFunctionApplyParameters.GetItem(0)->FSimpleValue, 200u);
  }
}

TEST(ApplyParametersKind, TheEditingItemAndTheLastItemStayInsideTheList) {
  TKindShow show;
  TExtraFunction f(show.Context());
  f.SetFunctionType(tefApplyParameters);
  TExtraFunctionApplyParameters &part = f.FExtraFunctionApplyParameters;
  part.InsertEditingItem();
  ASSERT_EQ(part.Count(), 2);
  // An index before the start or past the end falls back to item 0, not to the nearest item, so 5
  // does not select item 1.
  for (int index : {-1, 5}) {
    part.SetEditingIndex(index);
    EXPECT_EQ(part.GetEditingItem(), part.GetItem(0));
    EXPECT_EQ(part.EditingIndex(), 0);
  }
  part.SetEditingIndex(1);
  // Removing the last item would leave the editing index one past the end, so it moves back to 0.
  part.RemoveEditingItem();
  EXPECT_EQ(part.EditingIndex(), 0);
  // Marks the remaining item with a value other than the default, so that the checks after its
  // removal can tell a new item from the old one.
  part.GetEditingItem()->SetSimpleValue(7);
  part.RemoveEditingItem();
  // Removing the only item leaves a new default one.
  ASSERT_EQ(part.Count(), 1);
  EXPECT_EQ(part.GetItem(0)->FSimpleValue, 255u);
  EXPECT_EQ(part.GetItem(0)->FApplyParametersChannelType, 16u);
}

TEST(ApplyParametersKind, ACopyCarriesEveryItemWithItsFineValue) {
  TKindShow show;
  show.ThreeStrobesAndADimmer();
  TExtraFunction a(show.Context()), b(show.Context());
  a.SetFunctionType(tefApplyParameters);
  a.FExtraFunctionApplyParameters.GetEditingItem()->SetSimpleValueFine(33);
  a.FExtraFunctionApplyParameters.InsertEditingItem();
  // The second item acts on another type, so both items are visible in the output: the strobes
  // come from the first and channel 31 from the second.
  a.FExtraFunctionApplyParameters.GetEditingItem()->SetApplyParametersChannelType(CHANNEL_DIMMER);
  a.FExtraFunctionApplyParameters.RefreshChannelAndValuesList();
  b.Assign(a);
  ASSERT_EQ(b.FExtraFunctionApplyParameters.Count(), 2);
  EXPECT_EQ(b.FExtraFunctionApplyParameters.GetItem(0)->FSimpleValueFine, 33u);
  // Only the source was refreshed. The copy writes straight away, so Assign has to leave its
  // channel list ready as well.
  EXPECT_EQ(ApplyOnce(b), (std::map<int, int>{{1, 255}, {11, 255}, {21, 255}, {31, 255}}));
}

TEST(ApplyParametersKind, EntriesOfFixturesThatAreGoneAreDroppedAndTheRestKept) {
  TKindShow show;
  show.ThreeStrobesAndADimmer();
  TExtraFunction f(show.Context());
  DefineFrom(f, ApplyNode(QStringLiteral(
                    "<item advancedMode=\"true\" simpleValue=\"255\" applyParametersChannelType=\"16\"><values>"
                    "<item deviceName=\"Nobody\" paramId=\"16\" active=\"1\" value=\"9\" valueFine=\"0\"/>"
                    "<item deviceName=\"Strobe 3\" paramId=\"16\" active=\"1\" value=\"77\" valueFine=\"0\"/>"
                    "</values></item>")));
  const TDeviceKeyValueList &values = f.FExtraFunctionApplyParameters.GetItem(0)->FValues;
  // One entry per patched strobe: the stored entry for "Nobody" goes, the one for "Strobe 3" keeps
  // its place at the front, and the strobes without a stored entry make up the three.
  ASSERT_EQ(values.GetCount(), 3);
  EXPECT_EQ(values.GetDeviceName(0), QStringLiteral("Strobe 3"));
  EXPECT_EQ(values.GetValue(0), 77);
  // The strobes that were filled in are not ticked, so only channel 21 is written.
  EXPECT_EQ(ApplyOnce(f), (std::map<int, int>{{21, 77}}));
}

TEST(ApplyParametersKind, AMalformedEntryKeepsTheItemsReadBeforeIt) {
  TKindShow show;
  show.ThreeStrobesAndADimmer();
  TExtraFunction f(show.Context());
  // The entry for "Dim" lacks its active and value attributes. Reading stops there, so the third
  // item is not read, although it is well formed itself.
  DefineFrom(f, ApplyNode(QStringLiteral(
                    "<item advancedMode=\"false\" simpleValue=\"12\" applyParametersChannelType=\"16\"/>"
                    "<item advancedMode=\"true\" simpleValue=\"255\" applyParametersChannelType=\"11\"><values>"
                    "<item deviceName=\"Dim\" paramId=\"11\"/></values></item>"
                    "<item advancedMode=\"false\" simpleValue=\"99\" applyParametersChannelType=\"11\"/>")));
  EXPECT_EQ(f.FExtraFunctionApplyParameters.Count(), 2);
  // The first item gives the strobes 12. The second is in advanced mode with nothing ticked and
  // adds nothing; had the third been read, channel 31 would hold 99.
  EXPECT_EQ(ApplyOnce(f), (std::map<int, int>{{1, 12}, {11, 12}, {21, 12}}));
}

// ---- fog

TEST(FogKind, EveryFogChannelUpToElevenTakesTheSimpleLevel) {
  TKindShow show;
  show.Add(KindFixture(QStringLiteral("Fog"), 201, 2, -1, ftFog));
  show.Add(KindFixture(QStringLiteral("Big fog"), 301, 16, -1, ftFog));
  show.Add(KindFixture(QStringLiteral("Huge fog"), 401, 600, -1, ftFog));
  show.Add(KindFixture(QStringLiteral("Not fog"), 501, 2));
  TExtraFunction f(show.Context());
  DefineFrom(f, QStringLiteral("<extraFunction functionType=\"6\" name=\"F\"><extraFunctionFog advancedMode=\"false\" "
                               "simpleValue=\"180\"/></extraFunction>"));
  // A fixture takes part with its first 11 channels at most: the small one has 2, while those with
  // 16 and 600 channels stop at 311 and 411.
  std::map<int, int> expected{{201, 180}, {202, 180}};
  for (int ch = 0; ch < 11; ++ch) {
    expected[301 + ch] = 180;
    expected[401 + ch] = 180;
  }
  EXPECT_EQ(FogOnce(f), expected);
  // The list holds one entry per channel used: 2 + 11 + 11 = 24.
  EXPECT_EQ(f.FExtraFunctionFog.FValues.GetCount(), 24);
  // Without a timerOn the default stays; a negative length reads as 0.
  EXPECT_EQ(f.FExtraFunctionFog.FTimerOn, 25);
  // The same function is defined a second time, so the timer values checked below come from this
  // node and not from the defaults.
  DefineFrom(f, QStringLiteral("<extraFunction functionType=\"6\" name=\"F\"><extraFunctionFog advancedMode=\"false\" "
                               "simpleValue=\"180\" timerOn=\"-4\" timerOff=\"-1\"/></extraFunction>"));
  EXPECT_EQ(f.FExtraFunctionFog.FTimerOn, 0);
  EXPECT_EQ(f.FExtraFunctionFog.FTimerOff, 0);
}

TEST(FogKind, AdvancedModeWritesOnlyTheTickedChannels) {
  TKindShow show;
  show.Add(KindFixture(QStringLiteral("Fog"), 201, 2, -1, ftFog));
  TExtraFunction f(show.Context());
  f.SetFunctionType(tefFog);
  TExtraFunctionFog &fog = f.FExtraFunctionFog;
  // Builds the entries from the patch first, since the two calls below look theirs up by name.
  fog.RefreshChannelAndValuesList();
  // For fog the second argument is the channel within the fixture, counted from 1, where apply
  // parameters uses a channel type.
  fog.FValues.SetActive(QStringLiteral("Fog"), 1, true);
  fog.FValues.SetValue(QStringLiteral("Fog"), 1, 255);
  // The mode is switched last and no refresh follows; the next cycle already obeys it. Channel 202
  // is not ticked and so stays unset.
  fog.SetAdvancedMode(true);
  EXPECT_EQ(FogOnce(f), (std::map<int, int>{{201, 255}}));
}

TEST(FogKind, TheTimerWritesOnlyInItsOnPhases) {
  TKindShow show;
  show.Add(KindFixture(QStringLiteral("Fog"), 201, 1, -1, ftFog));
  TExtraFunction f(show.Context());
  f.SetFunctionType(tefFog);
  TExtraFunctionFog &fog = f.FExtraFunctionFog;
  fog.SetTimerActive(true);
  fog.SetTimerOn(2);
  fog.SetTimerOff(3);
  fog.RefreshChannelAndValuesList();
  QString written;
  for (int cycle = 1; cycle <= 17; ++cycle)
    if (!FogOnce(f).empty())
      written += QStringLiteral("%1 ").arg(cycle);
  // The first on phase lasts the 2 cycles set. After that each phase runs one cycle longer than
  // its setting: off for 3 to 6, on for 7 to 9, off for 10 to 13, on for 14 to 16, and off again
  // from 17.
  EXPECT_EQ(written, QStringLiteral("1 2 7 8 9 14 15 16 "));
  // Off in the middle of an off phase: the next run writes at once.
  for (int cycle = 0; cycle < 2; ++cycle)
    FogOnce(f);
  // Cycles 18 and 19 have just passed in the off phase that began at 17, and cycle 20 would still
  // be off. A write in the next run therefore shows that TurnOff put the timer back to its start.
  f.TurnOff();
  EXPECT_FALSE(FogOnce(f).empty());
}

// ---- wizard

namespace {

// inner is the content of the wizard part, own the attributes on the part's node itself.
QString WizardNode(const QString &inner, const QString &own = {}) {
  return QStringLiteral("<extraFunction functionType=\"4\" name=\"W\"><extraFunctionWizard %1>%2"
                        "</extraFunctionWizard></extraFunction>")
      .arg(own, inner);
}

}  // namespace

TEST(WizardKind, SelectionKindsReadAsStored) {
  struct Case {
    const char *attributes;
    // executeFor decides when it is present, even against executeForFixtures, and a number past
    // the last kind reads as dsLive. Without it the older flag chooses between single fixtures and
    // wizard groups.
    TDeviceSelection kind;
  } cases[] = {
      {"executeForFixtures=\"true\"", dsDevice},
      {"executeForFixtures=\"false\"", dsWizardGroup},
      {"executeForFixtures=\"true\" executeFor=\"2\"", dsGroup},
      {"executeFor=\"9\"", dsLive},
  };
  TKindShow show;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.attributes);
    TExtraFunction f(show.Context());
    DefineFrom(f, WizardNode(QStringLiteral("<wizards><wizard %1 selected=\"Spot1\" liveIndex=\"12\"/></wizards>")
                                 .arg(QLatin1String(c.attributes))));
    ASSERT_EQ(f.FExtraFunctionWizard.Count(), 1);
    EXPECT_EQ(f.FExtraFunctionWizard.Item(0)->GetExecuteFor(), c.kind);
    EXPECT_EQ(f.FExtraFunctionWizard.Item(0)->GetSelectedFixturesCommaList(), QStringLiteral("Spot1"));
    // The stored 12 lies past the eight live selections, so it is held at the last one, 7.
    EXPECT_EQ(f.FExtraFunctionWizard.Item(0)->LiveIndex(), 7);
  }
}

TEST(WizardKind, AnEmptyOrMissingListStillGivesOneWizard) {
  TKindShow show;
  TExtraFunction f(show.Context());
  DefineFrom(f, WizardNode(QStringLiteral("<wizards/>"), QStringLiteral("Dimmer=\"\"")));
  EXPECT_EQ(f.FExtraFunctionWizard.Count(), 1);
  // Here the whole wizard part is missing. The function already had a wizard from the read before,
  // and the count of 1 shows that reading starts over instead of adding.
  DefineFrom(f, QStringLiteral("<extraFunction functionType=\"4\" name=\"W\"/>"));
  EXPECT_EQ(f.FExtraFunctionWizard.Count(), 1);
  // An Off function holds no wizard at all.
  TExtraFunction off(show.Context());
  EXPECT_EQ(off.FExtraFunctionWizard.Count(), 0);
  // Resetting puts the function back to Off, so the wizard it held goes as well.
  f.ResetAll();
  EXPECT_EQ(f.FExtraFunctionWizard.Count(), 0);
}

TEST(WizardKind, TheEditingWizardStaysInsideTheList) {
  TKindShow show;
  TExtraFunction f(show.Context());
  f.SetFunctionType(tefWizard);
  TExtraFunctionWizard &part = f.FExtraFunctionWizard;
  part.InsertEditingItem();
  ASSERT_EQ(part.Count(), 2);
  // With two wizards, index 5 is outside the list and falls back to 0, not to the last one.
  part.SetEditingIndex(5);
  EXPECT_EQ(part.GetEditingItem(), part.Item(0));
  EXPECT_EQ(part.EditingIndex(), 0);
  part.InsertEditingItem();
  // The pointer is kept to show that removing wizard 1 leads back to this very object, so the
  // wizards before the removed one are not rebuilt.
  TWizard *first = part.Item(0);
  part.SetEditingIndex(1);
  part.RemoveEditingItem();
  EXPECT_EQ(part.Count(), 2);
  EXPECT_EQ(part.GetEditingItem(), first);
  // Removing the first of two leaves the editing index at 0, which now means the wizard that
  // followed.
  part.SetEditingIndex(0);
  part.RemoveEditingItem();
  EXPECT_EQ(part.EditingIndex(), 0);
  // Only one wizard is left at this point, and the part must not become empty, so the count stays
  // at 1.
  part.RemoveEditingItem();
  EXPECT_EQ(part.Count(), 1);
}

TEST(WizardKind, ACopyOfThreeWizardsHasEqualSettings) {
  TKindShow show;
  TExtraFunction a(show.Context()), b(show.Context());
  a.SetFunctionType(tefWizard);
  TExtraFunctionWizard &part = a.FExtraFunctionWizard;
  part.InsertEditingItem();
  part.InsertEditingItem();
  // Each wizard gets its own fixture list and live index, so a copy that repeated one wizard or
  // changed the order would fail. The indexes 2 to 4 lie inside the limit of 7 and are not
  // clamped.
  for (int k = 0; k < 3; ++k) {
    TWizard *w = part.Item(k);
    w->SetSelectedFixturesCommaList(QStringLiteral("Spot %1,Spot 9").arg(k));
    w->SetExecuteFor(k == 1 ? dsDevice : dsGroup);
    w->SetLiveIndex(k + 2);
  }
  b.Assign(a);
  ASSERT_EQ(b.FExtraFunctionWizard.Count(), 3);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(b.FExtraFunctionWizard.Item(k)->GetSelectedFixturesCommaList(),
              part.Item(k)->GetSelectedFixturesCommaList());
    EXPECT_EQ(b.FExtraFunctionWizard.Item(k)->GetExecuteFor(), part.Item(k)->GetExecuteFor());
    EXPECT_EQ(b.FExtraFunctionWizard.Item(k)->LiveIndex(), k + 2);
  }
}

// ---- live

namespace {

// The live pass of one output cycle over a controller, as the pipeline runs it.
void LivePass(TExtraFunctionController &c, TLiveDeviceListController &live, const TDevices &devices) {
  // Colours, selections and the position are cleared at the start of each pass, and the running
  // functions then set them anew. That is how a stopped function loses its effect without undoing
  // anything itself.
  LiveColorsReset();
  // Has to come before ExecuteLive, which fills the selections for the fixtures given here.
  live.StartVerify(devices);
  WizardBasePositionOverride.Clear();
  c.ExecuteLive();
  // Comes last because it compares the finished selections with those of the pass before; a stamp
  // changes only where the result differs.
  live.TestChanges();
}

// The attributes go into the node as they are, so callers have to escape quotes inside a value
// themselves.
QString LiveNode(const QString &attributes) {
  return QStringLiteral("<extraFunction functionType=\"9\" name=\"L\"><extraFunctionLive %1/></extraFunction>")
      .arg(attributes);
}

}  // namespace

TEST(LiveKind, ALiveColourHoldsOnlyWhileTheFunctionRuns) {
  TKindShow show;
  TExtraFunctionController c(false, 1, 1, 2, show.Context());
  DefineFrom(*c.GetExtraFunction(0, 0), LiveNode(QStringLiteral("colorActive=\"true\" color3=\"5\"")));
  c.Activate(0, 0);
  LivePass(c, show.live, show.devices);
  // Colour slots count from 1 to 8, and color3 may touch slot 3 only; the others must read as off,
  // not as 0.
  for (int n = 1; n <= 8; ++n)
    EXPECT_EQ(wpLiveColor[static_cast<size_t>(n)].load(), n == 3 ? 5 : LIVE_COLOR_OFF) << n;
  c.DeActivateRC(0, 0);
  TProcessOutput target;
  // An output cycle runs between the release and the next live pass, so the function has left its
  // running state before the colours are set again.
  RunCycle(c, target);
  LivePass(c, show.live, show.devices);
  EXPECT_EQ(wpLiveColor[3].load(), LIVE_COLOR_OFF);
}

TEST(LiveKind, TwoFunctionsFillOneLiveSelectionTogether) {
  TKindShow show;
  // Spots 1 and 2 are in wizard group 1 and the others in group 3, so a selection by group 1 can
  // be told from one by name.
  for (int k = 1; k <= 5; ++k)
    show.Add(KindFixture(QStringLiteral("Spot %1").arg(k), 10 * k, 4, k <= 2 ? 1 : 3));
  TExtraFunctionController c(false, 1, 1, 3, show.Context());
  DefineFrom(*c.GetExtraFunction(0, 0),
             LiveNode(QStringLiteral("deviceListActive=\"true\" index=\"2\" executeFor=\"0\" selectedFixtures=\"1\"")));
  DefineFrom(*c.GetExtraFunction(0, 1), LiveNode(QStringLiteral(
                                            "deviceListActive=\"true\" index=\"2\" executeFor=\"1\" selectedFixtures=\"&quot;Spot 4&quot;\"")));
  // A live selection kind selects nothing.
  DefineFrom(*c.GetExtraFunction(0, 2), LiveNode(QStringLiteral(
                                            "deviceListActive=\"true\" index=\"2\" executeFor=\"3\" selectedFixtures=\"Spot 5\"")));
  show.live.StartVerify(show.devices);
  for (int i = 0; i < 3; ++i)
    c.Activate(0, i);
  // Taken after the list has been set up for the five fixtures, so the later difference comes from
  // the selection and not from the first setup.
  const int32_t before = show.live.List[2].LastChangeIdentifier;
  LivePass(c, show.live, show.devices);
  // One flag per fixture in patch order: the first function adds spots 1 and 2 by wizard group,
  // the second adds spot 4 by name. Spot 5 stays 0 because the third function's kind selects
  // nothing.
  EXPECT_EQ(show.live.List[2].ExecuteDevices, (std::vector<uint8_t>{1, 1, 0, 1, 0}));
  EXPECT_NE(show.live.List[2].LastChangeIdentifier, before);
  // The same selection in the next cycle changes no stamp.
  const int32_t stamped = show.live.List[2].LastChangeIdentifier;
  LivePass(c, show.live, show.devices);
  EXPECT_EQ(show.live.List[2].LastChangeIdentifier, stamped);
  // Live indexes count from 0, so index 2 fills List[2] and leaves its neighbour empty, though
  // already sized for five fixtures.
  EXPECT_EQ(show.live.List[1].ExecuteDevices, (std::vector<uint8_t>(5, 0)));
}

TEST(LiveKind, AnEmptyPositionNameClearsWhatAnEarlierFunctionSet) {
  TKindShow show;
  TExtraFunctionController c(false, 1, 1, 2, show.Context());
  DefineFrom(*c.GetExtraFunction(0, 0), LiveNode(QStringLiteral("positionActive=\"true\" positionName=\"Stage\"")));
  // The older node names the position and switches it on.
  DefineFrom(*c.GetExtraFunction(0, 1),
             QStringLiteral("<extraFunction functionType=\"9\" name=\"L\"><extraFunctionChangeWizardPTBasePosition "
                            "positionName=\"\"/></extraFunction>"));
  EXPECT_TRUE(c.GetExtraFunction(0, 1)->FExtraFunctionLive.LivePositionActive());
  c.Activate(0, 0);
  LivePass(c, show.live, show.devices);
  ASSERT_TRUE(WizardBasePositionOverride.Get());
  EXPECT_EQ(*WizardBasePositionOverride.Get(), QStringLiteral("Stage"));
  // Both functions now run, and cell 1 comes after cell 0 in the pass. Its empty name is applied
  // as a value and removes "Stage" again; it is not skipped as if nothing were set.
  c.Activate(0, 1);
  LivePass(c, show.live, show.devices);
  EXPECT_FALSE(WizardBasePositionOverride.Get());
}

TEST(LiveKind, StoredLiveIndexesOutsideTheEightAreClamped) {
  TKindShow show;
  TExtraFunction f(show.Context());
  // The selections run from 0 to 7: 9 reads as 7, -2 as 0, and a value inside the range stays.
  const std::pair<int, int> cases[] = {{9, 7}, {-2, 0}, {4, 4}};
  for (const auto &[stored, read] : cases) {
    DefineFrom(f, LiveNode(QStringLiteral("index=\"%1\"").arg(stored)));
    EXPECT_EQ(f.FExtraFunctionLive.LiveIndex(), read) << stored;
  }
}

// ---- LED generator

namespace {

struct TPanelRecorder : ILedPanel {
  QStringList requests;
  QStringList names{QStringLiteral("A"), QStringLiteral("B")};
  void Request(TRequest request, std::shared_ptr<const QString> name) override {
    // The name is null for requests that carry none, and these are recorded with nothing after the
    // colon, as in "0:".
    requests << QStringLiteral("%1:%2").arg(static_cast<int>(request)).arg(name ? *name : QString());
  }
  QStringList PresetNames() const override { return names; }
};

}  // namespace

TEST(SuperLEDKind, EachRunAsksThePanelOnceInItsFirstCycle) {
  TKindShow show;
  TPanelRecorder panel;
  TExtraFunctionContext context = show.Context();
  // The context holds only the address. The panel is declared before the controller and so
  // outlives it.
  context.LedPanel = &panel;
  TExtraFunctionController c(false, 1, 1, 4, context);
  // All four cells store the preset name "Blue", but cell 3 is given function id 7, which is none
  // of the known requests.
  for (int id = 0; id < 4; ++id) {
    DefineFrom(*c.GetExtraFunction(0, id),
               QStringLiteral("<extraFunction functionType=\"7\" name=\"P\"><extraFunctionSuperLED functionId=\"%1\" "
                              "presetName=\"Blue\"/></extraFunction>")
                   .arg(id == 3 ? 7 : id));
    c.Activate(0, id);
  }
  TProcessOutput target;
  // Five cycles run, yet each cell may ask only once. A request repeated in every cycle would
  // lengthen the recorded list.
  for (int k = 0; k < 5; ++k)
    RunCycle(c, target);
  // Ids 0 and 1 ask without a name although one is stored, id 2 sends its preset, and id 7 asks
  // for nothing.
  EXPECT_EQ(panel.requests, (QStringList{"0:", "1:", "2:Blue"}));
  // A rename in other letter case still reaches the named preset.
  c.RenamePIXMIXPresetName(QStringLiteral("BLUE"), QStringLiteral("Sky"));
  EXPECT_EQ(c.GetExtraFunction(0, 2)->FExtraFunctionSuperLED.PresetName(), QStringLiteral("Sky"));
  // Without a panel nothing happens.
  TExtraFunction lone(show.Context());
  lone.SetFunctionType(tefSuperLED);
  // There is no result to compare; the case passes by getting through the call with a null panel.
  lone.FExtraFunctionSuperLED.Execute(false);
}

TEST(SuperLEDKind, OffCellsTakeThePanelsPresetsInCellOrder) {
  TKindShow show;
  TPanelRecorder panel;
  TExtraFunctionContext context = show.Context();
  context.LedPanel = &panel;
  TExtraFunctionController c(false, 1, 1, 4, context);
  // Fills cell 0 first, so the presets have to pass over it and start at cell 1.
  MakeManualValues(*c.GetExtraFunction(0, 0), {{1, 1}});
  c.AddSuperLEDPresets();
  EXPECT_EQ(c.GetExtraFunction(0, 0)->FFunctionType, tefManualValues);
  for (int i : {1, 2}) {
    const TExtraFunction *f = c.GetExtraFunction(0, i);
    EXPECT_EQ(f->FFunctionType, tefSuperLED);
    // Function 2 is the request that carries a preset name, so a filled cell calls up its preset
    // when it runs.
    EXPECT_EQ(f->FExtraFunctionSuperLED.FunctionId(), 2);
    // Cell 1 takes the first name and cell 2 the second, hence i - 1. The same text becomes both
    // the cell's caption and the preset to call.
    EXPECT_EQ(f->FName, panel.names[i - 1]);
    EXPECT_EQ(f->FExtraFunctionSuperLED.PresetName(), panel.names[i - 1]);
  }
  // The panel has two presets for three free cells, so the last cell stays Off.
  EXPECT_EQ(c.GetExtraFunction(0, 3)->FFunctionType, tefOff);
}

TEST(FixtureKinds, EachKindWritesWellFormedNodesThatReadBackTheSame) {
  TKindShow show;
  show.ThreeStrobesAndADimmer();
  show.Add(KindFixture(QStringLiteral("Fog"), 201, 2, -1, ftFog));
  // The nodes carry values other than the defaults, and texts with quotes, an ampersand, a comma
  // inside a name and a letter outside ASCII, so both escaping and list splitting are exercised.
  const QString nodes[] = {
      ApplyNode(QStringLiteral("<item advancedMode=\"true\" simpleValue=\"3\" simpleValueFine=\"4\" "
                               "applyParametersChannelType=\"11\"/>")),
      WizardNode(QStringLiteral("<wizards><wizard executeFor=\"1\" selected=\"Strobe 1,Dim\" liveIndex=\"3\"/>"
                                "<wizard/></wizards>")),
      QStringLiteral("<extraFunction functionType=\"6\" name=\"F\"><extraFunctionFog advancedMode=\"true\" "
                     "simpleValue=\"9\" timerOn=\"50\" timerOff=\"75\" timerActive=\"true\"/></extraFunction>"),
      QStringLiteral("<extraFunction functionType=\"7\" name=\"P\"><extraFunctionSuperLED functionId=\"2\" "
                     "presetName=\"Ä &amp; B\"/></extraFunction>"),
      LiveNode(QStringLiteral("positionName=\"Up &quot;high&quot;\" positionActive=\"true\" color2=\"31\" "
                              "colorActive=\"true\" deviceListActive=\"true\" executeFor=\"2\" index=\"5\" "
                              "selectedFixtures=\"Front,&quot;Back, left&quot;\"")),
  };
  for (const QString &node : nodes) {
    TExtraFunction a(show.Context()), b(show.Context());
    DefineFrom(a, node);
    const QString first = WriteXml(a);
    // The well-formedness check starts xmllint as a child process, so under the thread sanitizer
    // the case ends here, before it.
    SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
    // Passes without checking where xmllint is not installed; the comparison below then still
    // covers the round trip.
    EXPECT_TRUE(WellFormed(first.toUtf8()));
    TXMLDocument doc = GetNewXMLDocument();
    ReadKorvaneXMLText(doc, first.toUtf8());
    // WriteXml puts the function's node under a root element, so the node to read is that
    // element's first child.
    b.Define(DocumentElement(doc).first_child());
    // The two written texts are compared, not the text with the node above: that one leaves out
    // attributes, as the bare wizard node does, and the writer need not leave out the same ones.
    EXPECT_EQ(WriteXml(b), first);
  }
}
